* Housekeeping directives, with and without an operand, are read and leave no trace;
* END stops the assembly.
        NAM     BLINKER
        TTL     Blink the LED on port A
        OPT     l,s,cre
        LLEN    120
        NAME    blinker
        PAGE
        SPC     2
        SPC
        OPT
PORTA   EQU     $1000
        ORG     $C300
MAIN    LDAA    #$40
        STAA    PORTA
        PAGE
        BRA     MAIN
        END     MAIN
        NOP     after the end: not assembled
        this line is not read
