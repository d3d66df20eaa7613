* Numbers in every base: &decimal, @octal, %binary, $hex, hex with an H suffix, plain decimal.
        ORG     $0100
        FCB     &20,@17,%1010,$FF,0FFH,0ffh,20,0AH
        FDB     $1234,@177777,%1000000000000001,1000
        LDAA    #&10
        LDAB    #@377
        LDX     #0C000H
        ANDA    #%11110000
        RTS
