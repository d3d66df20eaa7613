* A pseudo-vector table at the top of internal RAM, placed by ORG with parentheses in its
* expression, and the jump targets it names.
IRAMND  EQU     $00FF                last byte of internal RAM
NUMVEC  EQU     3                    three jump vectors
        ORG     IRAMND-(NUMVEC*3)-1
PVSCI   JMP     SCIISR
PVTOC1  JMP     TOC1ISR
PVIRQ   JMP     IRQISR
        ORG     $C600
SCIISR  RTI
TOC1ISR RTI
IRQISR  RTI
        ORG     $FFD6
        FDB     PVSCI
