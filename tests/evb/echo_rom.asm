; A tiny monitor ROM for corvid-evb's --rom mode: what comes in over the SCI goes back out,
; sent from the XIRQ handler. The main loop arms OC5 to pull its pin low a moment after each
; byte; the pin reaches XIRQ only on a board that wires OC5 to XIRQ, so the echo proves both
; the SCI and that wire.

REGS    EQU     $1000
CFORC   EQU     $0B
TCNT    EQU     $0E
TOC5    EQU     $1E
TCTL1   EQU     $20
BAUD    EQU     $2B
SCCR1   EQU     $2C
SCCR2   EQU     $2D
SCSR    EQU     $2E
SCDR    EQU     $2F
TDRE    EQU     $80
RDRF    EQU     $20
OC5HIGH EQU     $03             ; OM5:OL5 = 11, the pin goes high at a match
OC5LOW  EQU     $02             ; OM5:OL5 = 10, the pin goes low at a match
FOC5    EQU     $08

        ORG     $0000
CHAR    RMB     1               ; the byte the XIRQ handler sends

        ORG     $E000
START   LDS     #$01FF
        LDX     #REGS
        LDAA    #$30            ; 9600 baud with a 2 MHz E clock
        STAA    BAUD,X
        CLR     SCCR1,X
        LDAA    #$0C            ; transmitter and receiver on
        STAA    SCCR2,X
        LDAA    #OC5HIGH
        STAA    TCTL1,X
        LDAA    #FOC5           ; the pin high now: XIRQ quiet
        STAA    CFORC,X
        TPA
        ANDA    #$BF            ; XIRQ unmasked
        TAP
WAIT    BRCLR   SCSR,X RDRF WAIT
        LDAA    SCDR,X
        STAA    CHAR
        LDAA    #OC5LOW
        STAA    TCTL1,X
        LDD     TCNT,X
        ADDD    #100
        STD     TOC5,X
        BRA     WAIT

XIRQ    LDX     #REGS
SEND    BRCLR   SCSR,X TDRE SEND
        LDAA    CHAR
        STAA    SCDR,X
        LDAA    #OC5HIGH
        STAA    TCTL1,X
        LDAA    #FOC5
        STAA    CFORC,X
        RTI

        ORG     $FFF4
        FDB     XIRQ
        ORG     $FFFE
        FDB     START
