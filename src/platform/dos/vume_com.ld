/* A flat .COM image: DOS loads it at offset 100h of one 64 KiB segment that
   holds code, data and stack. .bss follows the file in memory and is
   cleared by the start-up code. */
OUTPUT_FORMAT(binary)
OUTPUT_ARCH(i386)
ENTRY(_start)

/* The command tail in the program segment prefix, before the image. */
PspCommandTail = 0x80;

SECTIONS
{
  . = 0x100;
  .text : {
    KEEP(*(.startup))
    *(.text .text.*)
  }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.* COMMON)
    __bss_end = .;
  }
  .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
  /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) }
}

/* Nothing would run static constructors, so there must be none. */
ASSERT(SIZEOF(.init_array) == 0, "VUME.COM cannot run static constructors")
ASSERT(__bss_end < 0xC000, "VUME.COM leaves too little room for its stack")
