; duo2: its one working stage adds and stores; a register written by one instruction is read
; by the next.
; tb: latency=0 latency=1 latency=3
        .org 0x0
start:  ADDI %r1, %r0, $0x40
        ADDI %r2, %r1, $4           ; 0x44
        SW   %r2, 0x20(%r1)         ; 0x060
        SW   %r1, -4(%r1)           ; 0x03c
        ADDI %r3, %r2, $-0x50       ; -12
        SW   %r3, 0(%r2)            ; 0x044
        SW   %r2, 0x100(%r0)        ; 0x100
halt:   J    $halt / 4
