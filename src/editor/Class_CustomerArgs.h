#pragma once

// Arguments of the customer window: created by the caller, read after it closes.
struct Class_CustomerArgs
{
    bool DefualtKeepCustomer = false; // in: the keep box's first state
    bool Result = false;              // out: confirmed with OK
};
