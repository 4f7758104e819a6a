; Stores and loads whose address is a register plus a negative offset.
; tb: latency=0 latency=1 latency=3
        .org 0x0
start:  ADDI %r1, %r0, $0x200       ; data base
        ADDI %r2, %r0, $77
        ADDI %r3, %r0, $-3
        ADD  %r0, %r0, %r0          ; r1..r3 are read three instructions after their writes
        SW   %r2, -4(%r1)           ; 0x1fc
        LW   %r4, -4(%r1)
        SW   %r3, -0x100(%r1)       ; 0x100
        LW   %r5, -0x100(%r1)
        SW   %r4, -8(%r1)           ; 0x1f8
        LW   %r6, -8(%r1)
halt:   J    $halt / 4
