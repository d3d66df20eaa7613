* Other names of the data directives: DB DW DS .fcb .fdb .fcc .rmb .org .equ .byte .word,
* and ZMB, BSZ and FILL, which write bytes.
COUNT   .equ    3
        .org    $B600
        DB      1,2
        DW      $0304
        DS      2                    two bytes left alone
        .fcb    5
        .fdb    $0607
        .fcc    "AB"
        .rmb    1
        ZMB     COUNT                three zero bytes
        BSZ     2
        FILL    $EE,COUNT
        .byte   9
        .word   $0A0B
        FCB     *&$FF                the low byte of its own address
