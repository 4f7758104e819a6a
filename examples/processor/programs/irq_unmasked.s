; Setting bit 31 of the status register lets the active external interrupt in. Its routine
; marks r20 and then executes an undefined word, whose trap leaves the final saved address.
; tb: irq=1
        .org 0x0
start:  LW   %r1, enable(%r0)
        ADDI %r2, %r0, $2
        ADD  %r0, %r0, %r0
        ADD  %r0, %r0, %r0
        MTSR %r1
wait:   J    $wait / 4
        ADD  %r0, %r0, %r0
        .org 0x100
irq:    ADDI %r20, %r0, $1
        ADD  %r0, %r0, %r0
undef:  .data.32 0xffffffff         ; no instruction: traps
        ADDI %r22, %r0, $1          ; not reached
        .org 0x180
ill:    ADDI %r21, %r0, $1
halt:   J    $halt / 4
        ADD  %r0, %r0, %r0
enable: .data.32 0x80000000
