; A program for request pulses at every cycle (the external request, enabled early, and the
; non-maskable one): taken and not-taken BEQ and BNE, a jump and a JR, each with a store or
; load waiting for the data memory and a multiply in its delay slots and a shadow that never
; runs, and the halt loop. The routine at 0x100 counts in r31 and returns, enabling the
; external request again in the return's second slot; a return for a second slot runs the first
; again, so every slot here computes the same each time. A register is read from the fourth
; instruction after the one that writes it on.
; tb: latency=0 latency=1 latency=3
        .org 0x0
start:  LW   %r30, enable(%r0)
        ADDI %r1, %r0, $1
        ADDI %r2, %r0, $2
        ADDI %r3, %r0, $0x400
        ADDI %r9, %r0, $t4
        MTSR %r30                           ; enables the external request
        BEQ  %r1, %r1, $(t1 - . - 4) / 4    ; taken
        SW   %r2, 0(%r3)                    ; slot 1
        LW   %r4, 0(%r3)                    ; slot 2: 2
        SW   %r0, 0x300(%r0)                ; shadow
t1:     BNE  %r1, %r2, $(t2 - . - 4) / 4    ; taken
        MUL  %r5, %r2, %r2                  ; slot 1: 4
        SW   %r1, 4(%r3)                    ; slot 2
        SW   %r0, 0x304(%r0)                ; shadow
t2:     J    $t3 / 4
        LW   %r6, 4(%r3)                    ; slot 1: 1
        ADDI %r7, %r0, $7                   ; slot 2
        SW   %r0, 0x308(%r0)                ; shadow
t3:     BEQ  %r1, %r2, $(start - . - 4) / 4 ; not taken
        SW   %r2, 8(%r3)                    ; slot 1
        MUL  %r8, %r2, %r1                  ; slot 2: 2
        JR   %r9
        LW   %r10, 8(%r3)                   ; slot 1: 2
        ADDI %r11, %r0, $11                 ; slot 2
        SW   %r0, 0x30c(%r0)                ; shadow
t4:     BNE  %r1, %r1, $(start - . - 4) / 4 ; not taken
        LW   %r12, 0(%r3)                   ; slot 1: 2
        ADDI %r13, %r0, $13                 ; slot 2
halt:   J    $halt / 4
        ADD  %r0, %r0, %r0
        ADD  %r0, %r0, %r0
enable: .data.32 0x80000000
        .org 0x100
        ADDI %r31, %r31, $1
        RFE
        ADD  %r0, %r0, %r0                  ; slot 1
        MTSR %r30                           ; slot 2: no slot of the return is stopped
