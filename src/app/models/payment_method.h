#pragma once

/// How a sale is paid.
enum class PaymentMethod { Cash, Qris };
