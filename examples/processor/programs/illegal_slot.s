; An undefined instruction in the delay slot of a jump: the saved address is the jump's and
; bit 0 of the status register tells the trap hit a delay slot.
; tb: latency=0 latency=1 latency=3
        .org 0x0
start:  ADDI %r1, %r0, $1
jump:   J    $away / 4
        .data.32 0xfc000000         ; in the delay slot: traps
        ADDI %r2, %r0, $2
away:   ADDI %r4, %r0, $4           ; not reached
        .org 0x180
ill:    ADDI %r3, %r0, $3
halt:   J    $halt / 4
        ADD  %r0, %r0, %r0
