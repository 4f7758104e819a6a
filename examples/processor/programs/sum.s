; risc5: adds the numbers 1 to 5 and stores the sum (15) at address 0x200. The processor has
; no register interlock: a result is read from the fourth instruction after its own on.
        ADDI %r1, %r0, $5               ; counter
        ADDI %r2, %r0, $0               ; sum
        ADD  %r0, %r0, %r0
        ADD  %r0, %r0, %r0
        ADD  %r0, %r0, %r0
loop:   ADD  %r2, %r2, %r1
        ADDI %r1, %r1, $-1
        ADD  %r0, %r0, %r0
        ADD  %r0, %r0, %r0
        ADD  %r0, %r0, %r0
        BEQ  %r1, %r0, $(done - . - 4) / 4
        ADD  %r0, %r0, %r0              ; delay slot
        J    $loop / 4
        ADD  %r0, %r0, %r0              ; delay slot
done:   SW   %r2, 0x200(%r0)
halt:   J    $halt / 4                  ; stay here
        ADD  %r0, %r0, %r0              ; delay slot
