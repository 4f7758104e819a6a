; The external interrupt request is active throughout but stays masked: the status register
; keeps bit 31 clear, so the program runs to its end untouched.
; tb: irq=1
        .org 0x0
start:  ADDI %r1, %r0, $1
        ADDI %r2, %r0, $2
        ADD  %r0, %r0, %r0
        ADD  %r0, %r0, %r0
        ADD  %r0, %r0, %r0
        ADD  %r3, %r1, %r2
halt:   J    $halt / 4
        ADD  %r0, %r0, %r0
        .org 0x100
irq:    ADDI %r20, %r0, $-1         ; must not run
        J    $halt / 4
        ADD  %r0, %r0, %r0
