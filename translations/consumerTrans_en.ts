<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The program's own texts in English. The source texts are English
     already, so this holds no messages; it gives the language and its
     plural rules, and a translation into another language starts from it
     (lupdate over the sources, then consumerTrans_<code>.ts). -->
<TS version="2.1" language="en">
</TS>
