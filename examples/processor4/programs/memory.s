; Stores and loads through the data memory, which quad4 reaches in EX beside the ALU with an
; address formed in ID: loads right after stores to the same word, a negative offset and a
; load of preset data.
; tb: latency=0 latency=3
        .org 0x0
start:  ADDI %r1, %r0, $0x200       ; data base
        ADDI %r2, %r0, $42
        ADDI %r3, %r0, $-7
        ADDI %r7, %r0, $0x210
        SW   %r2, 0(%r1)
        SW   %r3, 4(%r1)
        LW   %r4, 0(%r1)            ; load after store
        LW   %r5, 4(%r1)
        LW   %r6, preset(%r0)
        SW   %r4, -8(%r7)           ; 0x208
        LW   %r8, -8(%r7)
        SW   %r2, 12(%r1)           ; overwrites the preset word
        LW   %r10, 12(%r1)
        ADD  %r9, %r8, %r5          ; 42 + -7
halt:   J    $halt / 4
        .org 0x200
        .data.32 0
        .data.32 0
        .data.32 0
preset: .data.32 0x12345678
