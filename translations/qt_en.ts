<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Qt's own texts (its dialogs and standard buttons) in English, which
     they are already: the language and its plural rules only. -->
<TS version="2.1" language="en">
</TS>
