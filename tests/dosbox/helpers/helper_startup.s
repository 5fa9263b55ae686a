# Entry of the DOSBox test helpers: clears .bss, clears the upper half of
# ESP and the direction flag, runs HelperMain and ends with its status.

        .code16gcc
        .section .startup, "ax"
        .globl  _start
_start:
        cld
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb
        movzwl  %sp, %esp
        calll   HelperMain
        movb    $0x4C, %ah
        int     $0x21

        # No executable stack.
        .section .note.GNU-stack, "", @progbits
