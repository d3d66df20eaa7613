* Motorola 6800 and 6801 spellings: an accumulator field after the mnemonic (LDA A, CLR A),
* and LDA, STA, ORA, LDAD, STAD without one.
PORTB   EQU     $1004
VALUE   EQU     $50
        ORG     $C200
        LDA A   #$12         load A the old way
        LDA B   VALUE
        STA A   PORTB
        STA B   VALUE+1
        ADD A   #1
        CMP B   #$7F
        ORA A   #%00000001
        CLR A
        INC B                count up
        PSH B
        PUL A
        LDA     #3           plain LDA is LDAA
        STA     VALUE
        ORA     #$80
        LDAD    #$1234
        STAD    VALUE
        RTS
