; divide32.asm - divides a 32-bit number by a 16-bit one, shifting and subtracting one
; quotient bit at a time, for a 32-bit quotient and a 16-bit remainder.
;
; Put the numbers in DIVIDEND and DIVISOR and run from START. The program leaves the
; quotient in QUOTIENT and the remainder in REMAINDER; a divisor of zero sets DIVERROR
; instead and changes nothing else. It returns to the monitor with SWI.

        ORG     $0000
DIVIDEND RMB    4
DIVISOR RMB     2
QUOTIENT RMB    4
REMAINDER RMB   2
DIVERROR RMB    1
STEPS   RMB     1

        ORG     $C000
START   CLR     DIVERROR
        LDD     DIVISOR
        BNE     DIVIDE
        INC     DIVERROR
        SWI

DIVIDE  LDD     DIVIDEND        ; the dividend is shifted out of QUOTIENT as the
        STD     QUOTIENT        ; quotient bits are shifted in
        LDD     DIVIDEND+2
        STD     QUOTIENT+2
        CLRA
        CLRB
        STD     REMAINDER
        LDAA    #32
        STAA    STEPS
STEP    ASL     QUOTIENT+3      ; REMAINDER:QUOTIENT one bit to the left
        ROL     QUOTIENT+2
        ROL     QUOTIENT+1
        ROL     QUOTIENT
        ROL     REMAINDER+1
        ROL     REMAINDER
        LDD     REMAINDER       ; LDD leaves C alone: when set, the remainder has a
        BCS     TAKE            ; 17th bit and surely holds the divisor
        CPD     DIVISOR
        BLO     NEXT
TAKE    SUBD    DIVISOR
        STD     REMAINDER
        INC     QUOTIENT+3      ; the quotient bit just shifted in
NEXT    DEC     STEPS
        BNE     STEP
        SWI

        END
