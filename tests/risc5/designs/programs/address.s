; Stores and loads whose address is a register plus a positive offset, each written word read
; back right behind its store: a store at the wrong address shows in the written memory.
; tb: latency=0 latency=1 latency=3
        .org 0x0
start:  ADDI %r1, %r0, $0x100       ; data base
        ADDI %r2, %r0, $55
        ADDI %r3, %r0, $-9
        ADD  %r0, %r0, %r0          ; r1..r3 are read three instructions after their writes
        SW   %r2, 0x80(%r1)         ; 0x180
        LW   %r4, 0x80(%r1)
        SW   %r3, 0x84(%r1)         ; 0x184
        LW   %r5, 0x84(%r1)
        SW   %r2, 0x10(%r0)         ; 0x010
        LW   %r6, 0x10(%r0)
halt:   J    $halt / 4
