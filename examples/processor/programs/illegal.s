; An undefined instruction traps to 0x180 with its own address saved.
        .org 0x0
start:  ADDI %r1, %r0, $1
bad:    .data.32 0x00000000         ; function code 0 is no instruction
        ADDI %r2, %r0, $2           ; not reached
        .org 0x180
ill:    ADDI %r3, %r0, $3
halt:   J    $halt / 4
        ADD  %r0, %r0, %r0
