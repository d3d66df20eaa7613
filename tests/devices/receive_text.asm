; Receives bytes over the SCI at 9600 baud and stores them from TEXT on, until the byte that
; fills the address in LAST has arrived; then waits at DONE.

REGS    EQU     $1000
BAUD    EQU     $2B
SCCR2   EQU     $2D
SCSR    EQU     $2E
SCDR    EQU     $2F
RDRF    EQU     $20

        ORG     $0000
LAST    RMB     2               ; the address after the last byte expected, set by the test

        ORG     $E000
START   LDX     #REGS
        LDY     #TEXT
        LDAA    #$30            ; 9600 baud
        STAA    BAUD,X
        LDAA    #$04            ; receiver on
        STAA    SCCR2,X
WAIT    BRCLR   SCSR,X RDRF WAIT
        LDAA    SCDR,X
        STAA    0,Y
        INY
        CPY     LAST
        BNE     WAIT
DONE    BRA     DONE

        ORG     $2000
TEXT    RMB     1

        END
