# The event traps that EVENT.COM leaves resident. They watch the services
# the program under test calls and, at a chosen call, do what the hardware
# or DOS would do at that moment:
#   - Ctrl-Break: the keyboard interrupt's break sequence (buffer emptied,
#     break flag set, INT 1Bh, a 0000h keystroke stored);
#   - a divide fault: INT 00h entered with the program's own registers,
#     stack and return frame, interrupts off, as the processor enters it;
#   - DOS's Ctrl-C check: INT 23h raised on the caller's stack as the call
#     begins, the way DOS raises it when it finds a Ctrl-C.
# Console starts are counted the way the harness counts them: every video
# call 03h (read the cursor) and every keyboard call 00h (read a key). DOS
# calls are the find first, find next and delete calls (4Eh, 4Fh, 41h).
# The first end of a program (INT 21h 4Ch) disarms every trap, so the
# programs run after the one under test see nothing.

        .code16gcc

        .section .data.trap, "aw"
armed:
        .byte   1

        .section .bss.trap, "aw", @nobits
previousVideoVector:
        .skip   4
previousKeyboardVector:
        .skip   4
previousDosVector:
        .skip   4
faultTarget:
        .skip   4
consoleStarts:
        .skip   2
dosCalls:
        .skip   2
        .globl  BreakAtConsoleStart, FaultAtConsoleStart, DosBreakAtDosCall
BreakAtConsoleStart:
        .skip   2
FaultAtConsoleStart:
        .skip   2
DosBreakAtDosCall:
        .skip   2

        .section .text.trap, "ax"
VideoTrap:
        cmpb    $0x03, %ah
        jne     .Lchain_video
        callw   CountConsoleStart
.Lchain_video:
        ljmpw   *%cs:previousVideoVector

KeyboardTrap:
        cmpb    $0x00, %ah
        jne     .Lchain_keyboard
        callw   CountConsoleStart
.Lchain_keyboard:
        ljmpw   *%cs:previousKeyboardVector

DosTrap:
        cmpb    $0x4C, %ah
        jne     .Lcounted_call
        movb    $0, %cs:armed
        jmp     .Lchain_dos
.Lcounted_call:
        cmpb    $0, %cs:armed
        je      .Lchain_dos
        cmpb    $0x4E, %ah
        je      .Lcount_dos
        cmpb    $0x4F, %ah
        je      .Lcount_dos
        cmpb    $0x41, %ah
        jne     .Lchain_dos
.Lcount_dos:
        incw    %cs:dosCalls
        pushw   %ax
        movw    %cs:dosCalls, %ax
        cmpw    %cs:DosBreakAtDosCall, %ax
        popw    %ax
        jne     .Lchain_dos
        # The frame of the caller's INT 21h stays below, as under DOS. A
        # handler that returns lets the call go on, as DOS restarts it.
        int     $0x23
.Lchain_dos:
        ljmpw   *%cs:previousDosVector

# Near-called at the start of a console call, all registers the caller's.
CountConsoleStart:
        cmpb    $0, %cs:armed
        je      .Lcounted
        incw    %cs:consoleStarts
        pushw   %ax
        movw    %cs:consoleStarts, %ax
        cmpw    %cs:FaultAtConsoleStart, %ax
        je      .Lfault
        cmpw    %cs:BreakAtConsoleStart, %ax
        popw    %ax
        jne     .Lcounted
        callw   PressCtrlBreak
.Lcounted:
        retw
.Lfault:
        # Back to the program's state: its INT frame on top of its stack.
        popw    %ax
        addw    $2, %sp
        pushw   %ds
        pushw   %ax
        xorw    %ax, %ax
        movw    %ax, %ds
        movw    0, %ax
        movw    %ax, %cs:faultTarget
        movw    2, %ax
        movw    %ax, %cs:faultTarget+2
        popw    %ax
        popw    %ds
        cli
        ljmpw   *%cs:faultTarget

# What the BIOS keyboard interrupt does for Ctrl-Break.
        .set    kBufferHead, 0x1A
        .set    kBufferTail, 0x1C
        .set    kBreakFlag, 0x71
        .set    kBufferStart, 0x80
        .set    kBufferEnd, 0x82
PressCtrlBreak:
        pushw   %ds
        pushw   %ax
        pushw   %bx
        movw    $0x40, %ax
        movw    %ax, %ds
        cli
        movw    kBufferStart, %ax
        movw    %ax, kBufferHead
        movw    %ax, kBufferTail
        orb     $0x80, kBreakFlag
        int     $0x1B
        cli
        movw    kBufferTail, %bx
        movw    $0, (%bx)
        addw    $2, %bx
        cmpw    kBufferEnd, %bx
        jb      .Lstored
        movw    kBufferStart, %bx
.Lstored:
        movw    %bx, kBufferTail
        sti
        popw    %bx
        popw    %ax
        popw    %ds
        retw

        .section .text.resident, "ax"
# Hooks one vector: AL the vector, DX the handler, BX where the previous
# handler goes.
HookVector:
        pushw   %es
        pushw   %bx
        movb    $0x35, %ah
        int     $0x21
        movw    %bx, %si
        popw    %bx
        movw    %si, (%bx)
        movw    %es, 2(%bx)
        popw    %es
        movb    $0x25, %ah
        int     $0x21
        retw

# Hooks INT 10h, 16h and 21h and ends EVENT.COM, keeping its image
# resident.
        .globl  StayResidentWithEventTraps
StayResidentWithEventTraps:
        movb    $0x10, %al
        movw    $VideoTrap, %dx
        movw    $previousVideoVector, %bx
        callw   HookVector
        movb    $0x16, %al
        movw    $KeyboardTrap, %dx
        movw    $previousKeyboardVector, %bx
        callw   HookVector
        movb    $0x21, %al
        movw    $DosTrap, %dx
        movw    $previousDosVector, %bx
        callw   HookVector
        movw    $__bss_end + 15, %dx
        shrw    $4, %dx
        movw    $0x3100, %ax
        int     $0x21

        # No executable stack.
        .section .note.GNU-stack, "", @progbits
