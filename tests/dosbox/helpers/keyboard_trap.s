# The empty-keyboard trap that KEYS.COM leaves resident: a key read
# (INT 16h function 00h or 10h) that finds the BIOS buffer empty would wait
# for a user who is not there, so it ends the program that asked with exit
# status EEh instead. The harness reads that as "waited for a key with none
# left to read".

        .code16gcc
        .set    kWaitedStatus, 0xEE

        .section .text.trap, "ax"
KeyboardTrap:
        cmpb    $0x00, %ah
        je      .Lcheck
        cmpb    $0x10, %ah
        jne     .Lchain
.Lcheck:
        pushw   %ds
        pushw   %bx
        movw    $0x40, %bx
        movw    %bx, %ds
        movw    0x1A, %bx               # buffer head
        cmpw    0x1C, %bx               # buffer tail
        popw    %bx
        popw    %ds
        jne     .Lchain
        movw    $0x4C00 + kWaitedStatus, %ax
        int     $0x21
.Lchain:
        ljmpw   *%cs:previousKeyboardVector

        .section .bss.trap, "aw", @nobits
previousKeyboardVector:
        .skip   4

        .section .text.resident, "ax"
# Hooks INT 16h and ends KEYS.COM, keeping its image resident.
        .globl  StayResidentWithKeyboardTrap
StayResidentWithKeyboardTrap:
        movw    $0x3516, %ax
        pushw   %es
        int     $0x21
        movw    %bx, previousKeyboardVector
        movw    %es, previousKeyboardVector+2
        popw    %es
        movw    $KeyboardTrap, %dx
        movw    $0x2516, %ax
        int     $0x21
        movw    $__bss_end + 15, %dx
        shrw    $4, %dx
        movw    $0x3100, %ax
        int     $0x21

        # No executable stack.
        .section .note.GNU-stack, "", @progbits
