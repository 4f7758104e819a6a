; A loop that sums 1 + 2 + ... + 10, stores the sum and reads it back.
; tb: latency=0 latency=1
        .org 0x0
start:  ADDI %r1, %r0, $1           ; i
        ADDI %r2, %r0, $11          ; end
        ADD  %r0, %r0, %r0          ; r1 is read three instructions after its write
loop:   ADD  %r3, %r3, %r1          ; sum (0 after reset)
        ADDI %r1, %r1, $1
        ADD  %r0, %r0, %r0
        ADD  %r0, %r0, %r0
        BNE  %r1, %r2, $(loop - .) / 4
        SW   %r3, 0x80(%r0)
        LW   %r4, 0x80(%r0)
halt:   J    $halt / 4
