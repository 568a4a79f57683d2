#pragma once

// While a dispense runs, a label that cannot be printed (no printer, a printer error) is
// told to the operator once, however many cans and copies fail after it; the dispense
// itself goes on and is recorded. Outside a dispense the caller that printed tells.
class LabelDispenseNotice
{
public:
    LabelDispenseNotice(); // a dispense begins
    ~LabelDispenseNotice(); // it ends
    LabelDispenseNotice(const LabelDispenseNotice &) = delete;
    LabelDispenseNotice &operator=(const LabelDispenseNotice &) = delete;

    // A label could not be printed.
    static void failed();
};
