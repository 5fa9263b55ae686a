# Entry of VUME.COM and the interrupt handlers it holds for the whole run.
#
# DOS loads the program at offset 100h of one segment with CS = DS = ES = SS
# and the stack at the top of that segment. The compiled C++ is 16-bit code
# that uses 32-bit registers and addresses, so it wants the upper half of
# ESP clear and the direction flag clear; .bss is not in the file and is
# cleared here. Handlers reached from outside the program never run C++
# with a foreign DS: they load our segment first.

        .code16gcc

        # Stack kept free below the top of the segment for the deepest walk.
        .set    kStackReserve, 0x4000

        .section .startup, "ax"
        .globl  _start
_start:
        cld
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb
        cmpw    $__bss_end + kStackReserve, %sp
        jb      .Lno_room
        movzwl  %sp, %esp
        calll   TakeInterruptVectors
        calll   DosProgramStart
.Lno_room:
        movw    $0x4CFF, %ax
        int     $0x21

        .text

# Vector numbers taken at start, with their handlers in the same order.
        .section .rodata.vectors, "a"
kVectorNumbers:
        .byte   0x00, 0x1B, 0x23, 0x24
        .set    kVectorCount, . - kVectorNumbers
kVectorHandlers:
        .word   DivideFaultHandler, BreakKeyHandler, DosBreakHandler
        .word   CriticalErrorHandler

        .section .bss.vectors, "aw", @nobits
savedVectors:
        .skip   4 * kVectorCount

        .section .text.vectors, "ax"
# Saves each vector (INT 21h 35h) and points it at our handler (25h).
        .globl  TakeInterruptVectors
TakeInterruptVectors:
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        xorw    %si, %si
        movw    $savedVectors, %di
.Ltake_next:
        movb    kVectorNumbers(%si), %al
        movb    $0x35, %ah
        pushw   %es
        int     $0x21
        movw    %bx, (%di)
        movw    %es, 2(%di)
        popw    %es
        movw    %si, %bx
        shlw    $1, %bx
        movw    kVectorHandlers(%bx), %dx
        movb    $0x25, %ah
        int     $0x21
        addw    $4, %di
        incw    %si
        cmpw    $kVectorCount, %si
        jb      .Ltake_next
        popl    %edi
        popl    %esi
        popl    %ebx
        retl

# Puts back every vector that TakeInterruptVectors saved.
        .globl  RestoreInterruptVectors
RestoreInterruptVectors:
        pushl   %ebx
        pushl   %esi
        xorw    %si, %si
.Lrestore_next:
        movb    kVectorNumbers(%si), %al
        movb    $0x25, %ah
        movw    %si, %bx
        shlw    $2, %bx
        pushw   %ds
        ldsw    savedVectors(%bx), %dx
        int     $0x21
        popw    %ds
        incw    %si
        cmpw    $kVectorCount, %si
        jb      .Lrestore_next
        popl    %esi
        popl    %ebx
        retl

# INT 1Bh, from the keyboard interrupt on Ctrl-Break: only recorded; the
# console acts on it at its next write or key read.
BreakKeyHandler:
        movb    $1, %cs:ConsoleBreakRequested
        iretw

# INT 24h, a critical (device) error inside a DOS call: answer "fail", so
# the call returns an error code and DOS asks the user nothing. The device
# error number (low byte of DI) is kept, marked by a 1 in the high byte.
CriticalErrorHandler:
        movw    %di, %cs:DosDeviceError
        movb    $1, %cs:DosDeviceError+1
        movb    $3, %al
        iretw

# INT 23h, DOS's Ctrl-C: DOS calls it on our stack; the run ends through the
# exit path and never returns here.
DosBreakHandler:
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        sti
        cld
        movzwl  %sp, %esp
        calll   _Z17EndProcessOnBreakv

# INT 00h, a divide fault in the program: ends the run through the exit
# path, which decides whether the fault is reported.
DivideFaultHandler:
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        movw    %ax, %ss
        sti
        cld
        movzwl  %sp, %esp
        calll   _Z17EndProcessOnFaultv

        # No executable stack.
        .section .note.GNU-stack, "", @progbits
