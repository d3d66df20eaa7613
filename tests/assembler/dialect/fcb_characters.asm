* Character constants 'c and 'c' and "..." strings in FCB and in immediate operands.
        ORG     $E000
LETTERS FCB     'A,'B                two letters
        FCB     'a','b'              closed with a quote too
        FCB     "OK",0               a string gives its characters
        FCB     'A+1,'0+9            arithmetic on characters
        FCB     ' ,'.                a blank and a dot
        LDAA    #"A"
        LDAB    #'z
        CMPA    #'  compare with a blank
        RTS
