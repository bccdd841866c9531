' comment
Sin(X)/X
10,-10,1 'Çwé≤'
1.5 -1.5 0.5 "Y"
k=1
