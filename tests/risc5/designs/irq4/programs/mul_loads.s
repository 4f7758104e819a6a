; The multiplier in EX right behind two data-memory accesses in MW: two loads, two stores,
; a load and a store, each pair followed at once by a multiply.
; tb: latency=0 latency=1 latency=3
        .org 0x0
start:  ADDI %r1, %r0, $0x200       ; data base
        ADDI %r2, %r0, $7
        ADDI %r3, %r0, $-3
        ADD  %r0, %r0, %r0
        LW   %r4, 0(%r1)            ; 11
        LW   %r5, 4(%r1)            ; 13
        MUL  %r6, %r2, %r3          ; -21
        SW   %r2, 8(%r1)
        SW   %r3, 12(%r1)
        MUL  %r7, %r2, %r2          ; 49
        LW   %r8, 8(%r1)            ; 7
        SW   %r3, 16(%r1)
        MUL  %r9, %r4, %r5          ; 143
        ADD  %r0, %r0, %r0
        ADD  %r0, %r0, %r0
        MUL  %r10, %r6, %r8         ; -147
halt:   J    $halt / 4
        .org 0x200
        .data.32 11
        .data.32 13
