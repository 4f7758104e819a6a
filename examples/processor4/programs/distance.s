; The distance at which a result can be read: a register is written at the end of WB and
; read in ID, with neither bypass nor interlock, so the two instructions right after a write
; still read the old value and the third reads the new one. Only without memory wait cycles:
; a waiting fetch would let the early readers see the new value.
        .org 0x0
start:  ADDI %r1, %r0, $5
        ADD  %r0, %r0, %r0
        ADD  %r0, %r0, %r0
        ADDI %r1, %r0, $7           ; r1: 5, then 7
        ADD  %r2, %r1, %r0          ; next instruction: reads 5
        ADD  %r3, %r1, %r0          ; second: reads 5
        ADD  %r4, %r1, %r0          ; third: reads 7
halt:   J    $halt / 4
