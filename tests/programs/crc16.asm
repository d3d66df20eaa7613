; crc16.asm - the CCITT CRC-16 of a message (polynomial $1021, start value $FFFF, most
; significant bit first), as serial protocols check their frames.
;
; Put up to 64 bytes in MESSAGE and their count in LENGTH and run from START. The program
; leaves the CRC in CRC and returns to the monitor with SWI.

        ORG     $0000
LENGTH  RMB     1
CRC     RMB     2
MSGEND  RMB     2
MESSAGE RMB     64

        ORG     $C000
START   LDX     #MESSAGE
        LDAB    LENGTH
        ABX
        STX     MSGEND
        LDX     #MESSAGE
        LDD     #$FFFF
NEXTBYTE CPX    MSGEND
        BEQ     DONE
        EORA    0,X             ; the byte enters at the top of the CRC
        LDY     #8
NEXTBIT ASLD
        BCC     SHIFTED
        EORA    #$10            ; a one fell out: subtract the polynomial
        EORB    #$21
SHIFTED DEY
        BNE     NEXTBIT
        INX
        BRA     NEXTBYTE
DONE    STD     CRC
        SWI

        END
