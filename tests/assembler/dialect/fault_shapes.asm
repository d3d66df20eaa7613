* Lines that were assembled wrongly before, each as a user wrote it: a comment after an
* immediate operand that starts with * or -, a comment after a name, FCC with double quotes,
* FCB with character constants, and ORG with parentheses.
IRAMND  EQU     $00FF
NUMVEC  EQU     3
DATA1   EQU     $30
        ORG     IRAMND-(NUMVEC*3)-1
        JMP     $C000
        ORG     $C000
        LDAA    #5  * 2 times
        LDAA    #5 - 2 times
        LDAA    DATA1   load the first
        FCC     "text"
        FCB     'A,'B
