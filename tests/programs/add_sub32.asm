; add_sub32.asm - adds and subtracts two 32-bit numbers a byte at a time, the carry (or the
; borrow) passing from each byte to the next.
;
; Put the operands in OPA and OPB, most significant byte first, and run from START. The
; program leaves OPA+OPB in SUM and OPA-OPB in DIFF, the carry out of the sum in CARRY and
; the borrow out of the difference in BORROW (0 or 1), and returns to the monitor with SWI.

        ORG     $0000
OPA     RMB     4
OPB     RMB     4               ; OPB, SUM and DIFF follow OPA at 4, 8 and 12 bytes
SUM     RMB     4
DIFF    RMB     4
CARRY   RMB     1
BORROW  RMB     1

        ORG     $C000
START   LDX     #OPA+3          ; the least significant bytes first
        LDAB    #4
        CLC
ADDBYTE LDAA    0,X
        ADCA    4,X
        STAA    8,X
        DEX                     ; DEX and DECB leave C for the next byte
        DECB
        BNE     ADDBYTE
        ROLB                    ; B is 0 here: the carry out becomes B
        STAB    CARRY

        LDX     #OPA+3
        LDAB    #4
        CLC
SUBBYTE LDAA    0,X
        SBCA    4,X
        STAA    12,X
        DEX
        DECB
        BNE     SUBBYTE
        ROLB
        STAB    BORROW
        SWI

        END
