*****************************************************
* Lab 4: a square wave on PA6 from output compare 2 *
* A whole lab written the classic way               *
*****************************************************
REGBAS  EQU     $1000           register block
TOC2    EQU     $18             offsets from REGBAS
TCTL1   EQU     $20
TFLG1   EQU     $23
OC2F    EQU     %01000000
HALFP   EQU     1000            half period in E cycles
*
        ORG     $0000
COUNT   RMB     1               half periods so far
*
        ORG     $C000
START   LDS     #$00FF          set up the stack
        LDX     #REGBAS
        LDAA    #%01000000      toggle OC2 on each compare
        STAA    TCTL1,X
        LDAA    #OC2F           clear the flag
        STAA    TFLG1,X
        CLR     COUNT
LOOP    LDD     TOC2,X          next compare time
        ADDD    #HALFP
        STD     TOC2,X
WAIT    BRCLR   TFLG1,X OC2F WAIT   wait for the compare
        LDAA    #OC2F           clear the flag again
        STAA    TFLG1,X
        INC     COUNT           count the half period
        BRA     LOOP
*
        ORG     $FFFE           reset vector
        FDB     START
