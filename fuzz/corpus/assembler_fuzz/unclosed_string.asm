 FCC 'abc','de
 FCB 1,'x
 FCC '
