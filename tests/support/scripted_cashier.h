#pragma once

class DialogController;

/// What a cashier does in each live dialog of a sale: cash (or QRIS) on the payment sheet, 500 000 as an
/// opening balance, the exact money, and "close" with 600 000 counted in the cash-session dialog. Any other
/// dialog, or one still open after that, is dismissed.
void actAsCashier(DialogController &controller, bool qris = false);
