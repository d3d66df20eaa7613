; bcd.asm - decimal arithmetic with DAA. ADDBCD adds two 8-digit packed BCD numbers; TOBCD
; converts a 16-bit binary number into its five decimal digits by doubling. Each routine is
; run from its label and returns to the monitor with SWI.

        ORG     $0000
BCDA    RMB     4               ; two numbers of 8 digits, the most significant first
BCDB    RMB     4               ; BCDB and BCDSUM follow BCDA at 4 and 8 bytes
BCDSUM  RMB     4               ; the last 8 digits of BCDA+BCDB
BCDCARRY RMB    1               ; and its ninth (0 or 1)
BINARY  RMB     2               ; a number from 0 to 65535
DECIMAL RMB     3               ; its digits, right-aligned: 06 55 35 for 65535
WORK    RMB     2

        ORG     $C000
ADDBCD  LDX     #BCDA+3         ; the least significant digits first
        LDAB    #4
        CLC
ADDPAIR LDAA    0,X
        ADCA    4,X             ; a binary sum of two digit pairs and the carry,
        DAA                     ; made decimal again, with the decimal carry in C
        STAA    8,X
        DEX
        DECB
        BNE     ADDPAIR
        ROLB                    ; B is 0 here: the carry out becomes B
        STAB    BCDCARRY
        SWI

; For each bit of the number from the top: DECIMAL = DECIMAL * 2 + the bit, in decimal.
TOBCD   LDD     BINARY
        STD     WORK
        CLR     DECIMAL
        CLR     DECIMAL+1
        CLR     DECIMAL+2
        LDY     #16
NEXTBIT ASL     WORK+1          ; the next bit into C
        ROL     WORK
        LDX     #DECIMAL+2
        LDAB    #3
DOUBLE  LDAA    0,X
        ADCA    0,X             ; twice the digit pair, plus the bit or the carry
        DAA
        STAA    0,X
        DEX
        DECB
        BNE     DOUBLE
        DEY
        BNE     NEXTBIT
        SWI

        END
