#!/usr/bin/python3
"""Writes the seed corpus of every fuzz target into <target>/corpus/.

Seeds are small realistic inputs: what the server sends, what the local database stores, receipts as
the till builds them, typed server addresses, printer streams and requests to the demo server. Run it
again after changing a seed here; files it does not write (inputs kept because they once broke
something) are left alone. The encrypted seeds need python3-cryptography.
"""
import base64
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, target, "corpus")
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# --- lenient JSON readers: server answers and odd values -------------------------------------------
def json_seeds():
    t = "json_readers"
    write(t, "product_list.json", """{"status":"success","data":[{"id":1,"name":"Kopi Kapal Api 165g",
"price":"15000","stock":12,"barcode":"8991002101234","is_pinned":true,"category":{"id":2,"name":"Minuman"},
"units":[{"id":3,"name":"pcs","abbreviation":"pcs","conversion_rate":1,"price":15000,"is_base":true},
{"id":4,"name":"Renteng","abbreviation":"rtg","conversion_rate":"10","price":"145000.50","is_base":false}]},
{"id":"2","name":"Gula Pasir 1kg","price":12500.75,"stock":"7","units":null,"image_url":null}]}""")
    with open(os.path.join(HERE, "..", "data", "cash_session_summary_lenient.json"), "rb") as f:
        write(t, "cash_session_summary_lenient.json", f.read())
    write(t, "numbers_at_the_edges.json",
          '[0,-0,0.0,-0.0,1e308,-1e308,1e400,4.9e-324,2.2250738585072014e-308,9223372036854775807,'
          '9223372036854775808,-9223372036854775808,-9223372036854775809,18446744073709551615,'
          '18446744073709551616,9007199254740993,12.9,-12.9,9.223372036854776e18,-9.223372036854776e18]')
    write(t, "numbers_as_texts.json",
          '["  1500.5 ","+15","-3","12.5","12.0","1e3","1E-3",".5","5.","NaN","inf","-Infinity","0x10",'
          '"1,5","1.500.000","","  ","\\t42\\n","+-5","--5","+ 5","007","9223372036854775808",'
          '"-9223372036854775808","1e400","\\u00a01\\u00a0","\\u0661\\u0662","\\uff11\\uff12"]')
    write(t, "validation_errors.json", """{"status":"error","message":"The given data was invalid.",
"errors":{"email":["Email sudah dipakai.","Format email salah."],"phone":"Nomor HP tidak valid","x":[]}}""")
    write(t, "sale_status.json", """{"status":"success","data":{"invoice_number":"INV-20250307-0001",
"payment_status":"paid","total_amount":"44400.83","paid_at":null,"qris":{"expires_at":"2025-03-07T07:15:00Z",
"amount":44400.83},"success":true,"points_earned":"4"}}""")
    write(t, "scalars_true.json", "true")
    write(t, "scalar_text.json", '"Rp 15.000"')
    write(t, "deep_nesting.json", "[" * 120 + "1" + "]" * 120)
    write(t, "deep_objects.json", '{"a":' * 80 + '"z"' + "}" * 80)
    write(t, "duplicate_keys.json", '{"price":1,"price":"2","price":null}')
    write(t, "texts_in_unicode.json",
          '{"name":"Caf\\u00e9 \\u2615","emoji":"\\ud83d\\ude00","zero":"a\\u0000b","quote":"Ma\\u2019ruf"}')
    write(t, "cut_off.json", '{"status":"success","data":[{"id":1,"price":"15')
    write(t, "not_json.html", "<!DOCTYPE html><html><body><h1>500 | Server Error</h1></body></html>")


# --- local field encryption --------------------------------------------------------------------------
KEY = bytes(range(32))


def encrypted(plain, nonce):
    from cryptography.hazmat.primitives.ciphers.aead import AESGCM
    body = nonce + AESGCM(KEY).encrypt(nonce, plain, None)
    return b"enc:v1:" + base64.b64encode(body)


def crypto_seeds():
    t = "local_crypto"
    try:
        write(t, "customer_record.enc", encrypted(
            b'{"id":7,"name":"Budi Santoso","phone":"081234567890","points":120}', bytes(range(12))))
        write(t, "empty_text.enc", encrypted(b"", bytes(12)))
        write(t, "unicode_text.enc", encrypted("Kopi \u2615 Caf\u00e9".encode(), b"\x01" * 12))
        write(t, "invalid_utf8_inside.enc", encrypted(b"ok \xff\xfe \xed\xa0\x80 \xc0\xaf", b"\x02" * 12))
        write(t, "queued_sale.enc", encrypted(
            b'{"client_reference_id":"a1b2","payment_method":"cash","total_amount":44400.83,"items":'
            b'[{"product_id":1,"quantity":2}]}', b"\x03" * 12))
    except ImportError:
        print("python3-cryptography is missing: encrypted seeds not written", file=sys.stderr)
    write(t, "plain_text_without_prefix.txt", "Budi Santoso")
    write(t, "prefix_only.txt", "enc:v1:")
    write(t, "too_short.txt", "enc:v1:AAAAAAAAAAAAAAAAAAAAAAAA")
    write(t, "not_base64.txt", "enc:v1:this is not base64!")
    write(t, "base64_without_padding.txt", "enc:v1:" + base64.b64encode(bytes(31)).decode().rstrip("="))
    write(t, "base64_url_alphabet.txt", "enc:v1:" + base64.urlsafe_b64encode(bytes(range(200, 240))).decode())
    write(t, "base64_with_line_break.txt", "enc:v1:" + base64.encodebytes(bytes(range(60))).decode())
    write(t, "older_version_prefix.txt", "enc:v0:" + base64.b64encode(bytes(40)).decode())
    write(t, "utf8_edge_cases.bin", b"\xf4\x8f\xbf\xbf \xf4\x90\x80\x80 \xe0\x9f\xbf \xef\xbf\xbe \xc2\x80 \xdf\xbf\xf0\x90\x80")


# --- the LAN receipt ---------------------------------------------------------------------------------
def receipt_seeds():
    t = "receipt_bytes"
    write(t, "full_cash_receipt.txt", """shop=Toko Maju
address=Jl. Merdeka 1
phone=0812-3456
invoice=INV-001
method=cash
customer=Budi
line=Kopi|2|15000|30000
line=Gula|1|12500.75|12500.75
subtotal=42500.75
discount=2500
tax=4400.08
total=44400.83
cash=50000
change=5599.17
""")
    write(t, "minimal_qris_receipt.txt", "shop=Warung\ninvoice=INV-OFFLINE\nmethod=qris\nline=Teh|1|5000|5000\n"
          "total=5000\n")
    write(t, "typographic_characters.txt", "shop=Toko Ma\u2019ruf \u2022 Jaya\u00a0Abadi\naddress=Jl. \u00bbMawar\u00ab 5\n"
          "method=cash\nline=Caf\u00e9 Latte \u00b4spesial\u00b4|1|28000|28000\ntotal=28000\n")
    write(t, "latin1_letters_in_shop_name.txt", "shop=Caf\u00e9 \u00ff \u00b5 Stra\u00dfe\nmethod=d\u00e9bit\n"
          "line=Kopi|1|1|1\ntotal=1\n")
    write(t, "emoji_customer.txt", "shop=Toko\nmethod=cash\ncustomer=Sari \U0001F600\nline=Kopi|1|1|1\n")
    write(t, "lone_surrogate_name.txt", b"shop=Toko\nmethod=cash\nline=u16:K\x00\x00\xd8|1|1|1\n")
    write(t, "amounts_not_finite.txt", "shop=Toko\nmethod=cash\nline=Kopi|-2|nan|-inf\nsubtotal=inf\n"
          "discount=-1e308\ntax=1e400\ntotal=nan\ncash=1e308\nchange=-0.0\n")
    write(t, "huge_amounts_overflow_columns.txt", "shop=Toko\nmethod=cash\n"
          "line=Produk dengan nama yang sangat panjang sekali|2147483647|1e15|9.9e18\n"
          "subtotal=123456789012345678\ntotal=-99999999999999999999\ncash=4.9e-324\n")
    write(t, "many_lines.txt", "shop=Toko Grosir\nmethod=qris\nline=Indomie Goreng|3|3500|10500\nrepeat=400\n"
          "line=Aqua 600ml|24|3000|72000\nrepeat=100\ntotal=1770000\n")
    write(t, "control_characters_in_texts.txt",
          b"shop=Toko\naddress=u16:J\x00l\x00.\x00\n\x00K\x00o\x00t\x00a\x00\nmethod=cash\n"
          b"customer=l1:Budi\x1bp\x00\x19\xfa\nline=l1:Kopi\ttubruk\x1d\x56\x00|1|1|1\ntotal=1\n")
    write(t, "test_page_addresses.txt", "printer=  10.0.0.5  \nport=70000\nshop=\nmethod=\n")
    write(t, "test_page_unprintable_host.txt", b"printer=u16:\x00\xd8p\x00\nport=-1\n")
    write(t, "numbers_formatted.txt", "number=1234567.89\nnumber=-0.4\nnumber=abc\nnumber=9007199254740993\n"
          "number=1e20\nnumber= 1500 \nnumber=-1234\nnumber=nan\n")
    write(t, "dates.txt", "shop=Toko\nmethod=cash\ndate=invalid\n")
    write(t, "date_far_past.txt", "shop=Toko\nmethod=cash\ndate=-62135596800\n")


# --- typed server addresses --------------------------------------------------------------------------
def address_seeds():
    t = "server_address"
    rows = {
        "lan_with_port.txt": "http://192.168.1.10:8000",
        "blanks_and_api_suffix.txt": "  http://192.168.1.10:8000/api//  ",
        "https_with_path.txt": "https://toko.example/kasir/api",
        "default_server.txt": "https://kasir.selvaro.id",
        "public_name_looking_private.txt": "http://10.example.com",
        "ipv6_loopback.txt": "http://[::1]:8000",
        "other_scheme.txt": "ftp://10.0.0.1",
        "without_scheme.txt": "localhost:8000",
        "upper_case_host.txt": "HTTP://LOCALHOST:8000",
        "host_named_api.txt": "https://api",
        "dashboard_link_with_fragment.txt": "https://dashboard.selvaro.id/#/login",
        "query_after_address.txt": "http://127.0.0.1:8000/?lang=id",
        "user_and_password.txt": "http://kasir:rahasia@10.0.0.7/",
        "private_172_range.txt": "http://172.16.0.1",
        "hexadecimal_ip.txt": "http://0x7f.0.0.1",
        "space_in_host.txt": "http://exa mple.com",
        "percent_encoded_host.txt": "http://10.0.0.1%2eevil.example",
        "unicode_host.txt": "https://t\u00f6ko.example",
        "leading_zero_octet_is_a_name.txt": "http://192.168.1.09:8000",
    }
    for name, text in rows.items():
        write(t, name, text)


# --- ESC/POS streams ---------------------------------------------------------------------------------
def escpos_seeds():
    t = "escpos_decoder"
    ESC, FS, GS, LF = b"\x1b", b"\x1c", b"\x1d", b"\n"

    def at(dot):
        return ESC + b"$" + bytes([dot % 256, dot // 256])

    left, centre, right = ESC + b"a0", ESC + b"a1", ESC + b"a2"
    bold_on, bold_off, fs = ESC + b"E\x01", ESC + b"E\x00", FS + b"."
    dashes = b"-" * 32
    drawer = bytes([27, 112, 0, 25, 250])

    def feed(n):
        return ESC + b"d" + bytes([n])

    receipt = (at(0) + centre + bold_on + fs + b"TOKO MAJU" + LF + at(0) + bold_off + fs + b"Jl. Merdeka 1" + LF
               + feed(1) + at(0) + left + fs + dashes + LF + at(0) + fs + b"No Invoice : INV-001" + LF
               + at(0) + fs + b"Kopi" + LF + at(0) + fs + b"  2 x Rp 15.000" + at(270) + right + fs + b"Rp 30.000"
               + LF + at(0) + left + fs + dashes + LF + at(0) + bold_on + fs + b"TOTAL" + at(270) + right + fs
               + b"Rp 44.400" + LF + feed(2) + at(0) + centre + bold_off + fs + b"Terima Kasih" + LF + feed(3)
               + drawer)
    write(t, "receipt_58mm.bin", receipt)
    write(t, "test_page.bin", at(0) + centre + bold_on + fs + b"SELVARO KASIR" + LF + at(0) + bold_off + fs
          + b"Halaman Tes Printer" + LF + feed(1) + at(0) + left + fs + b"Printer    : 10.0.0.5:9100" + LF
          + feed(3) + drawer)
    write(t, "every_known_command.bin", ESC + b"@" + ESC + b"t\x10" + ESC + b"!\x08" + ESC + b"-\x01" + ESC
          + b"M\x00" + ESC + b"3\x1e" + ESC + b"J\x0a" + ESC + b"2" + FS + b"&" + FS + b"." + b"Caf\xe9\r\n"
          + GS + b"!\x11" + GS + b"B\x01" + b"x" + LF + GS + b"V\x00" + GS + b"V\x42\x03" + ESC
          + b"p\x01\x32\xfa")
    write(t, "unknown_commands_and_bytes.bin", ESC + b"z" + FS + b"q" + GS + b"k" + b"\x07\x00\x1f" + ESC + b"a9"
          + b"tail")
    write(t, "truncated_position.bin", b"a" + LF + ESC + b"$\x05")
    write(t, "truncated_cut.bin", b"z" + LF + GS + b"V\x41")
    write(t, "far_position_and_wrap.bin", at(65535) + b"far" + LF + b"w" * 100 + LF + centre + b"c" * 40 + LF
          + right + b"r" * 70 + LF)
    write(t, "overlapping_columns.bin", at(0) + b"kiri yang panjang sekali" + at(24) + bold_on + b"TIMPA" + LF
          + feed(255))


# --- requests to the demo server ---------------------------------------------------------------------
def demo_seeds():
    t = "demo_http"
    sep = "\n=====\n"
    auth = "Authorization: valid\n"
    json_header = "Content-Type: application/json\n"

    def req(method, target, body="", headers=""):
        return f"{method} {target}\n{headers}\n{body}"

    write(t, "root.txt", req("GET", "/", headers="Host: 192.168.1.20:8000\n"))
    write(t, "login_cashier.txt", req("POST", "/api/login", '{"login":"kasir@demo.test","password":"kasir123",'
                                      '"device_name":"Kasir 2"}', json_header))
    write(t, "login_admin_then_wrong_code.txt",
          req("POST", "/api/login", '{"login":"admin","password":"admin123","device_name":"Laptop"}', json_header)
          + sep + req("POST", "/api/2fa/verify", '{"challenge":"0000","code":"123456"}', json_header))
    write(t, "login_missing_fields.txt", req("POST", "/api/login", '{"login":""}', json_header))
    write(t, "login_body_not_json.txt", req("POST", "/api/login", "login=kasir&password=kasir123"))
    write(t, "me_and_heartbeat.txt", req("GET", "/api/me", headers=auth) + sep
          + req("POST", "/api/session/heartbeat", headers=auth))
    write(t, "me_with_bad_token.txt", req("GET", "/api/me", headers="Authorization: Bearer 0123abcd\n"))
    write(t, "products_with_host.txt", req("GET", "/api/products", headers=auth + "Host: 10.0.0.5:8000\n"))
    write(t, "products_with_odd_host.txt", req("GET", "/api/products", headers=auth + 'Host: a"b\\c\n'))
    write(t, "products_with_binary_host.txt", b"GET /api/products/best-sellers\nAuthorization: valid\n"
          b"Host: \xff\xfe:80\n\n")
    write(t, "find_by_barcode.txt", req("GET", "/api/products/find-by-barcode?barcode=8991002101234", headers=auth)
          + sep + req("GET", "/api/products/find-by-barcode?barcode=%00%ff", headers=auth))
    write(t, "pin_and_unpin.txt", req("POST", "/api/products/3/pin", headers=auth) + sep
          + req("DELETE", "/api/products/3/pin", headers=auth) + sep
          + req("PUT", "/api/products/3/pin", headers=auth))
    write(t, "customers.txt", req("GET", "/api/customers/search?q=budi", headers=auth) + sep
          + req("POST", "/api/customers", '{"name":"Sari","phone":"081234567890","email":"sari@contoh.id",'
                '"address":"Jl. Melati 3"}', auth + json_header))
    write(t, "store_info.txt", req("GET", "/api/store-info", headers=auth))
    write(t, "checkout_cash.txt", req("POST", "/api/checkout",
          '{"client_reference_id":"c0ffee-1","payment_method":"cash","subtotal":30000,"discount_amount":0,'
          '"tax_amount":0,"total_amount":30000,"amount_paid":50000,"customer_id":1,"redeem_points":0,'
          '"items":[{"product_id":1,"quantity":2}]}', auth + json_header)
          + sep + req("GET", "/api/sales", headers=auth) + sep + req("GET", "/api/sales/1", headers=auth))
    write(t, "checkout_qris_then_cancel.txt", req("POST", "/api/checkout",
          '{"payment_method":"QRIS","subtotal":"15000","total_amount":15000,'
          '"items":[{"product_id":"2","quantity":1.0,"product_unit_id":null}]}', auth + json_header)
          + sep + req("GET", "/api/sales/status/INV-00000000-0001", headers=auth) + sep
          + req("POST", "/api/payment/qris/cancel", '{"invoice_number":"INV-00000000-0001"}', auth + json_header)
          + sep + req("GET", "/qris/INV-00000000-0001.png"))
    write(t, "checkout_invalid_items.txt", req("POST", "/api/checkout",
          '{"payment_method":"cash","subtotal":-1,"total_amount":"x","amount_paid":1e999,"redeem_points":5,'
          '"items":[{"product_id":99999999,"quantity":-3},7,{"quantity":1e300}]}', auth + json_header))
    write(t, "cash_session.txt", req("POST", "/api/cash-session/open", '{"opening_balance":250000}', auth)
          + sep + req("GET", "/api/cash-session/summary", headers=auth) + sep
          + req("POST", "/api/cash-session/close", '{"closing_balance":"251000.50","notes":"ok"}', auth)
          + sep + req("GET", "/api/sales/summary", headers=auth))
    write(t, "logout.txt", req("POST", "/api/logout", headers=auth) + sep + req("GET", "/api/me", headers=auth))
    write(t, "media.txt", req("GET", "/sounds/success.mp3") + sep + req("GET", "/images/products/1.png") + sep
          + req("GET", "/images/products/2_thumb.png") + sep + req("HEAD", "/images/products/999999.png"))
    write(t, "faults_error_and_list.txt", req("POST", "/control/faults", '{"kind":"error","value":503,'
          '"path":"/api/me","count":1}', json_header) + sep + req("GET", "/control/faults") + sep
          + req("GET", "/api/me", headers=auth) + sep + req("DELETE", "/control/faults"))
    write(t, "faults_html_truncate_drop.txt",
          req("POST", "/control/faults", '{"kind":"html"}') + sep + req("GET", "/api/store-info", headers=auth)
          + sep + req("DELETE", "/control/faults") + sep + req("POST", "/control/faults", '{"kind":"truncate"}')
          + sep + req("GET", "/api/products", headers=auth) + sep + req("DELETE", "/control/faults") + sep
          + req("POST", "/control/faults", '{"kind":"drop","path":"/api/*"}') + sep + req("GET", "/api/me"))
    write(t, "faults_lost_and_not_object.txt",
          req("POST", "/control/faults", '{"kind":"lost","value":1}') + sep
          + req("POST", "/api/checkout", '{"payment_method":"cash","subtotal":1,"total_amount":1,"amount_paid":1,'
                '"items":[{"product_id":1,"quantity":1}]}', auth) + sep + req("DELETE", "/control/faults") + sep
          + req("POST", "/control/faults", '{"kind":"notobject","value":201}') + sep
          + req("GET", "/api/me", headers=auth))
    write(t, "faults_latency_and_stall.txt", req("POST", "/control/faults", '{"kind":"latency","value":120000}')
          + sep + req("POST", "/control/faults", '{"kind":"stall","value":600,"path":"/api/me"}') + sep
          + req("GET", "/api/me", headers=auth))
    write(t, "faults_bad_rules.txt", req("POST", "/control/faults", '{"kind":"error","value":4294967796}') + sep
          + req("POST", "/control/faults", '{"kind":"nope"}') + sep
          + req("POST", "/control/faults", '{"kind":"drop","value":1,"path":"api"}') + sep
          + req("POST", "/control/faults", '[1,2]'))
    write(t, "control_from_lan.txt", "POST /control/faults\n@remote 192.168.1.30\n\n{\"kind\":\"drop\"}")
    write(t, "control_qris_and_catalogue.txt",
          req("POST", "/control/qris/pay", '{"invoice_number":"INV-00000000-0001"}') + sep
          + req("POST", "/control/qris/expire", '{"invoice_number":"nope"}') + sep
          + req("POST", "/control/catalogue", '{"products":40}') + sep
          + req("POST", "/control/catalogue", '{"products":200000}') + sep
          + req("POST", "/control/catalogue", '{"products":"12"}') + sep + req("GET", "/control/unknown"))
    write(t, "unknown_path_and_method.txt", req("GET", "/api/nothing") + sep + req("PATCH", "/api/login") + sep
          + req("BREW", "/") + sep + req("GET", "/api/sales/999999999999999", headers=auth))
    write(t, "percent_encoded_path.txt", req("GET", "/api/products/%31%32/pin", headers=auth) + sep
          + req("GET", "/api/sales/status/%2F..%2F", headers=auth))


if __name__ == "__main__":
    json_seeds()
    crypto_seeds()
    receipt_seeds()
    address_seeds()
    escpos_seeds()
    demo_seeds()
