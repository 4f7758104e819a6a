; A loop that sums the squares 1 + 4 + ... + 25 in memory and reads the sum back.
; tb: latency=0 latency=1
        .org 0x0
start:  ADDI %r1, %r0, $1           ; i
        ADDI %r2, %r0, $6           ; end
        ADDI %r3, %r0, $0           ; sum
loop:   MUL  %r4, %r1, %r1
        ADDI %r1, %r1, $1
        ADD  %r3, %r3, %r4
        BEQ  %r1, %r2, $(done - . - 4) / 4
        J    $loop / 4
done:   SW   %r3, 0x80(%r0)
        LW   %r5, 0x80(%r0)
halt:   J    $halt / 4
