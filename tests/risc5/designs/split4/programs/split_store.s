; Stores whose displacement lies in two fields (SW's ih [25:21] and il [10:0]), each word read
; back right behind its store: a field left out or a slice in the wrong field shows as a store
; at the wrong address.
; tb: latency=0 latency=1 latency=3
        .org 0x0
start:  ADDI %r1, %r0, $0x400       ; data base
        ADDI %r2, %r0, $55
        ADDI %r3, %r0, $-9
        ADD  %r0, %r0, %r0          ; r1..r3 are read three instructions after their writes
        SW   %r2, -4(%r1)           ; 0x3fc: ih 11111, il 0x7fc
        LW   %r4, -4(%r1)
        SW   %r3, 0x7fc(%r1)        ; 0xbfc: ih 0
        LW   %r5, 0x7fc(%r1)
        SW   %r2, 0x800(%r1)        ; 0xc00: ih 00001, il 0
        LW   %r6, 0x800(%r1)
        SW   %r3, -0x204(%r1)       ; 0x1fc: ih 11111, il 0x5fc
        LW   %r7, -0x204(%r1)
halt:   J    $halt / 4
