/*
 * Turns a plain index into a shop product: name, category, price, stock, units and whether it has
 * a picture. Everything is computed from the index and the fixed word tables, with no random
 * generator or counter, so the same index gives the same product in whatever order products are
 * asked for. The index first picks a category slot and the product's rank within that category;
 * the rank then walks through the category's brands and goods before names return under another
 * edition. Editing or reordering a table therefore changes the products that existing indexes
 * stand for.
 */
#include "product_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace demo {

namespace {
/// splitmix64's finaliser: spreads neighbouring indexes over unrelated values, the same on every machine.
std::uint64_t mix(std::uint64_t x) {
    // The addition keeps 0 from mapping to 0, which the shifts and multiplications alone would do.
    // Unsigned arithmetic wraps at 64 bits by definition, so overflow is well defined here.
    x += 0x9E3779B97F4A7C15ull;
    // A multiplication carries changes only towards the higher bits; the shifts bring high bits
    // back down, so the remainders taken by the callers depend on the whole input. Every step can
    // be undone, so different inputs keep different results.
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

/// The units a product's smallest size is also sold in, besides single pieces.
enum class Packs { None, Pak, Dus, PakDus };

// The order of a kind's sizes matters: the one at index 0 is taken as the smallest and is the only
// one offered in packs and cartons.
struct Size {
    const char *label;
    int price; // Rupiah, for a middle-priced brand
};

// One sort of goods. Each variant is offered in each size, so Biskuit with 6 variants and 3 sizes
// stands for 18 combinations per brand.
struct Kind {
    const char *name;
    // A variant's place in the list also sets its surcharge: places 0, 1 and 2 cost 100, 103 and
    // 106 percent, and place 3 starts again at 100.
    std::vector<const char *> variants;
    std::vector<Size> sizes;
    Packs packs;
    // Also the upper end of the normal stock range, which starts at 6.
    int shelf; // how many base units a shop usually holds
};

// The word lists of one category. Any brand can go with any kind, so their counts multiply: the
// last family has 12 brands and 37 combinations, giving 444 plain names.
struct Family {
    std::vector<const char *> brands;
    std::vector<Kind> kinds;
};

// Brands are made up; kinds, variants and sizes are what an Indonesian minimarket shelf holds.
const std::array<Family, 6> &families() {
    // The place in the array is the category number, 0 to 4, and place 5 holds the goods without a
    // category; familyOf relies on this order. The table is built at the first call, and C++ lets
    // one thread build it while others wait.
    static const std::array<Family, 6> all{{
        // Makanan
        {{"Nusa Rasa", "Gurih Mas", "Dapur Bunda", "Kriuk Kita", "Rasa Sayang", "Tiga Saudara", "Sari Murni",
          "Cap Merpati", "Mekar Jaya", "Pelangi", "Sumber Lezat", "Bintang Timur", "Cap Kelapa",
          "Selera Desa"},
         {
             {"Mi Instan Goreng",
              {"Original", "Pedas", "Rendang", "Ayam Geprek", "Iga Penyet", "Cabai Hijau"},
              {{"85 g", 3500}, {"120 g", 5000}},
              Packs::PakDus,
              240},
             {"Mi Instan Kuah",
              {"Soto", "Kari Ayam", "Ayam Bawang", "Baso Sapi", "Kaldu Udang", "Sop Buntut"},
              {{"70 g", 3200}, {"75 g", 3400}},
              Packs::PakDus,
              240},
             {"Keripik Kentang",
              {"Original", "Balado", "Keju", "Rumput Laut", "Sapi Panggang", "Barbekyu"},
              {{"35 g", 6000}, {"68 g", 11500}, {"120 g", 18500}},
              Packs::None,
              60},
             {"Keripik Singkong",
              {"Balado", "Original", "Pedas Manis", "Bawang", "Keju"},
              {{"60 g", 5000}, {"140 g", 9000}, {"250 g", 15000}},
              Packs::None,
              60},
             {"Biskuit",
              {"Kelapa", "Cokelat", "Susu", "Keju", "Kacang", "Gandum"},
              {{"120 g", 6000}, {"300 g", 10500}, {"600 g", 19000}},
              Packs::Dus,
              60},
             {"Wafer",
              {"Cokelat", "Vanila", "Stroberi", "Keju", "Kelapa"},
              {{"21 g", 2000}, {"130 g", 8500}, {"300 g", 17000}},
              Packs::PakDus,
              120},
             {"Roti",
              {"Tawar Kupas", "Isi Cokelat", "Isi Keju", "Sobek Srikaya", "Gandum Utuh"},
              {{"200 g", 9000}, {"400 g", 17500}},
              Packs::None,
              20},
             {"Kacang Goreng",
              {"Bawang", "Original", "Pedas", "Telur", "Atom"},
              {{"100 g", 7000}, {"250 g", 14000}},
              Packs::None,
              40},
             {"Permen",
              {"Mint", "Jahe", "Kopi", "Buah", "Susu"},
              {{"isi 20", 5000}, {"isi 50", 11000}, {"Toples 125 g", 15000}},
              Packs::None,
              80},
             {"Cokelat Batang",
              {"Susu", "Hitam", "Kacang", "Almond", "Kismis"},
              {{"30 g", 8000}, {"62 g", 16000}, {"100 g", 24000}},
              Packs::Dus,
              48},
             {"Sarden",
              {"Saus Tomat", "Saus Cabai", "Minyak"},
              {{"155 g", 12500}, {"425 g", 27000}},
              Packs::Dus,
              48},
             {"Kornet",
              {"Sapi", "Ayam", "Sapi Lada Hitam"},
              {{"198 g", 24000}, {"340 g", 38000}},
              Packs::None,
              30},
             {"Sosis Siap Makan",
              {"Ayam", "Sapi", "Keju", "Pedas"},
              {{"isi 5", 10000}, {"375 g", 32000}},
              Packs::None,
              30},
             {"Nugget Ayam",
              {"Original", "Stik", "Dino", "Keju", "Pedas"},
              {{"250 g", 25000}, {"500 g", 46000}},
              Packs::None,
              20},
             {"Abon",
              {"Sapi", "Ayam", "Ikan Tuna", "Pedas"},
              {{"100 g", 22000}, {"250 g", 50000}},
              Packs::None,
              20},
             {"Kerupuk",
              {"Udang", "Ikan", "Bawang", "Rambak", "Kampung"},
              {{"100 g", 8000}, {"250 g", 17000}, {"500 g", 31000}},
              Packs::None,
              40},
             {"Selai Roti",
              {"Stroberi", "Nanas", "Srikaya", "Cokelat", "Kacang"},
              {{"150 g", 14000}, {"330 g", 26000}},
              Packs::None,
              24},
         }},
        // Minuman
        {{"Tirta Murni", "Segar Alami", "Aroma Kita", "Teh Kebun", "Sari Buah", "Embun Pagi", "Cap Gunung",
          "Nusa Segar", "Mata Air", "Kebun Raya", "Lembah Hijau", "Sumber Segar"},
         {
             {"Air Mineral",
              {"Pegunungan", "Alkali", "Murni"},
              {{"330 ml", 2500}, {"600 ml", 3500}, {"1,5 L", 6500}},
              Packs::PakDus,
              240},
             {"Teh Botol",
              {"Manis", "Melati", "Lemon", "Tawar", "Apel", "Leci"},
              {{"350 ml", 4000}, {"450 ml", 5000}, {"1 L", 9000}},
              Packs::PakDus,
              120},
             {"Kopi Susu",
              {"Gula Aren", "Original", "Karamel", "Moka", "Vanila"},
              {{"Sachet 30 g", 1500}, {"Kaleng 240 ml", 7500}, {"Botol 220 ml", 9000}},
              Packs::Pak,
              150},
             {"Kopi Bubuk",
              {"Robusta", "Arabika", "Tubruk", "Jahe", "Gayo"},
              {{"65 g", 6500}, {"165 g", 14500}, {"500 g", 40000}},
              Packs::None,
              30},
             {"Teh Celup",
              {"Melati", "Hijau", "Hitam", "Jahe", "Lemon", "Vanila"},
              {{"isi 25", 7500}, {"isi 50", 14000}},
              Packs::Dus,
              40},
             {"Susu UHT",
              {"Cokelat", "Stroberi", "Full Cream", "Rendah Lemak", "Vanila", "Pisang"},
              {{"125 ml", 3500}, {"250 ml", 6500}, {"1 L", 19500}},
              Packs::PakDus,
              120},
             {"Susu Kental Manis",
              {"Putih", "Cokelat", "Gold"},
              {{"Sachet 40 g", 1500}, {"370 g", 12500}, {"545 g", 17000}},
              Packs::None,
              40},
             {"Minuman Isotonik",
              {"Original", "Lemon", "Jeruk Nipis", "Leci"},
              {{"350 ml", 5500}, {"500 ml", 7000}, {"1 L", 12000}},
              Packs::Dus,
              72},
             {"Minuman Soda",
              {"Jeruk", "Stroberi", "Anggur", "Kola", "Lemon", "Krim"},
              {{"250 ml", 5000}, {"390 ml", 6000}, {"1,5 L", 14000}},
              Packs::PakDus,
              96},
             {"Jus",
              {"Jambu", "Jeruk", "Mangga", "Apel", "Anggur", "Sirsak"},
              {{"200 ml", 4000}, {"250 ml", 4500}, {"1 L", 17000}},
              Packs::Dus,
              60},
             {"Sirup",
              {"Cocopandan", "Melon", "Jeruk", "Leci", "Stroberi", "Mawar"},
              {{"460 ml", 21000}, {"620 ml", 27000}},
              Packs::None,
              20},
             {"Minuman Energi",
              {"Original", "Anggur", "Jeruk", "Ginseng"},
              {{"150 ml", 6000}, {"250 ml", 9000}},
              Packs::Dus,
              48},
             {"Yoghurt Minum",
              {"Stroberi", "Leci", "Plain", "Mangga", "Anggur"},
              {{"70 ml", 3000}, {"200 ml", 8500}},
              Packs::Pak,
              48},
             {"Cokelat Bubuk",
              {"Original", "Malt", "Hazelnut"},
              {{"Sachet 30 g", 2500}, {"400 g", 42000}},
              Packs::None,
              40},
             {"Jamu Instan",
              {"Kunyit Asam", "Beras Kencur", "Temulawak", "Jahe Merah", "Sereh"},
              {{"isi 5", 8000}, {"isi 10", 15000}},
              Packs::None,
              30},
             {"Kopi Instan",
              {"Hitam", "Mix", "Latte", "Cappuccino"},
              {{"Sachet 20 g", 1500}, {"isi 10", 14000}, {"Toples 100 g", 28000}},
              Packs::None,
              100},
         }},
        // Sembako
        {{"Cap Padi Emas", "Tani Makmur", "Rumah Dapur", "Bunga Desa", "Sumber Rejeki", "Cap Jago",
          "Panen Raya", "Lumbung Pangan", "Sawah Hijau", "Cap Perahu", "Sinar Pagi", "Cap Kuda Laut",
          "Ladang Subur"},
         {
             {"Beras",
              {"Premium", "Medium", "Pandan Wangi", "Rojolele", "Merah", "Setra Ramos"},
              {{"1 kg", 13500}, {"2,5 kg", 33000}, {"5 kg", 68000}, {"10 kg", 132000}},
              Packs::None,
              30},
             {"Minyak Goreng",
              {"Sawit", "Kelapa", "Jagung", "Premium"},
              {{"1 L", 18500}, {"2 L", 36000}, {"5 L", 88000}},
              Packs::None,
              30},
             {"Gula",
              {"Pasir Putih", "Kristal", "Merah", "Aren Bubuk"},
              {{"500 g", 9000}, {"1 kg", 17500}, {"2 kg", 34000}},
              Packs::None,
              40},
             {"Tepung Terigu",
              {"Protein Tinggi", "Serbaguna", "Protein Rendah"},
              {{"500 g", 7000}, {"1 kg", 12500}},
              Packs::None,
              30},
             {"Tepung",
              {"Beras", "Ketan", "Tapioka", "Maizena", "Bumbu Serbaguna"},
              {{"250 g", 5000}, {"500 g", 9000}},
              Packs::None,
              30},
             {"Garam",
              {"Dapur", "Beryodium", "Halus", "Kasar"},
              {{"250 g", 3000}, {"500 g", 5000}},
              Packs::None,
              40},
             {"Kecap Manis",
              {"Original", "Pedas", "Kental"},
              {{"135 ml", 6000}, {"275 ml", 12000}, {"520 ml", 22500}},
              Packs::None,
              30},
             {"Kecap Asin", {"Original", "Ikan"}, {{"135 ml", 6500}, {"600 ml", 19000}}, Packs::None, 20},
             {"Saus Sambal",
              {"Pedas", "Ekstra Pedas", "Bawang", "Terasi"},
              {{"135 ml", 6500}, {"340 ml", 13000}, {"1 kg", 32000}},
              Packs::None,
              30},
             {"Saus Tomat", {"Original", "Manis"}, {{"135 ml", 6000}, {"340 ml", 12000}}, Packs::None, 30},
             {"Santan",
              {"Kental", "Instan Bubuk", "Cair"},
              {{"65 ml", 3500}, {"200 ml", 9500}},
              Packs::Dus,
              48},
             {"Mentega",
              {"Original", "Serbaguna", "Rendah Lemak"},
              {{"200 g", 9500}, {"1 kg", 40000}},
              Packs::None,
              20},
             {"Telur Ayam",
              {"Negeri", "Kampung", "Omega"},
              {{"isi 6", 14000}, {"isi 10", 23000}, {"1 kg", 29000}},
              Packs::None,
              30},
             {"Bumbu Instan",
              {"Nasi Goreng", "Rendang", "Opor", "Soto", "Rawon", "Gulai", "Sayur Asem"},
              {{"20 g", 2500}, {"40 g", 4500}},
              Packs::Pak,
              80},
             {"Kaldu Bubuk", {"Ayam", "Sapi", "Jamur"}, {{"100 g", 7000}, {"250 g", 15000}}, Packs::None, 40},
             {"Mi Telur",
              {"Kering", "Keriting", "Lebar"},
              {{"200 g", 6500}, {"400 g", 12000}},
              Packs::None,
              30},
             {"Bihun", {"Jagung", "Beras"}, {{"175 g", 6000}, {"350 g", 11000}}, Packs::None, 30},
             {"Kacang",
              {"Hijau", "Kedelai", "Tanah", "Merah"},
              {{"250 g", 8000}, {"500 g", 15000}, {"1 kg", 28000}},
              Packs::None,
              30},
         }},
        // Kebutuhan Rumah
        {{"Bersih Jaya", "Harum Sari", "Wangi Melati", "Kilau", "Rumah Ceria", "Segar Bersih", "Lembut Kasih",
          "Sinar Bersih", "Cap Bunga", "Anggrek", "Rumah Asri", "Sehat Ceria"},
         {
             {"Sabun Mandi Batang",
              {"Mawar", "Lavender", "Sereh", "Susu", "Antiseptik", "Beras"},
              {{"75 g", 4000}, {"110 g", 5500}},
              Packs::Pak,
              48},
             {"Sabun Mandi Cair",
              {"Mawar", "Zaitun", "Lemon", "Antiseptik", "Susu"},
              {{"250 ml", 14000}, {"450 ml", 24000}, {"Isi Ulang 900 ml", 38000}},
              Packs::None,
              24},
             {"Sampo",
              {"Anti Ketombe", "Lidah Buaya", "Ginseng", "Halus Lembut", "Urang Aring", "Kemiri"},
              {{"Sachet 10 ml", 1000}, {"170 ml", 18000}, {"340 ml", 32000}},
              Packs::None,
              60},
             {"Pasta Gigi",
              {"Herbal", "Mint", "Siwak", "Anak Stroberi", "Pemutih"},
              {{"75 g", 6500}, {"120 g", 9500}, {"190 g", 14000}},
              Packs::Dus,
              48},
             {"Sikat Gigi",
              {"Lembut", "Sedang", "Anak", "Arang Bambu"},
              {{"isi 1", 8500}, {"isi 3", 19000}},
              Packs::None,
              30},
             {"Deterjen Bubuk",
              {"Lemon", "Mawar", "Anti Noda", "Pelembut"},
              {{"800 g", 22000}, {"1,8 kg", 45000}},
              Packs::None,
              24},
             {"Deterjen Cair",
              {"Lemon", "Bunga", "Anti Bakteri"},
              {{"750 ml", 20000}, {"Isi Ulang 1,5 L", 36000}},
              Packs::None,
              24},
             {"Sabun Cuci Piring",
              {"Jeruk Nipis", "Lemon", "Teh Hijau", "Apel"},
              {{"400 ml", 9000}, {"780 ml", 15500}},
              Packs::Dus,
              48},
             {"Pewangi Pakaian",
              {"Bunga", "Segar", "Pink", "Biru"},
              {{"Sachet 21 ml", 1000}, {"800 ml", 13500}, {"1,6 L", 25000}},
              Packs::None,
              40},
             {"Tisu Wajah",
              {"Lembut", "Lembut Ekstra", "Wangi"},
              {{"100 lembar", 7000}, {"250 lembar", 12000}},
              Packs::None,
              36},
             {"Tisu Basah",
              {"Bayi", "Antiseptik", "Lidah Buaya"},
              {{"isi 10", 6000}, {"isi 50", 15000}},
              Packs::None,
              30},
             {"Pembersih Lantai",
              {"Lavender", "Sereh", "Apel", "Jeruk"},
              {{"770 ml", 16000}, {"1,6 L", 29000}},
              Packs::None,
              24},
             {"Obat Nyamuk Bakar", {"Lavender", "Jeruk", "Sereh"}, {{"isi 10", 7000}}, Packs::Dus, 60},
             {"Obat Nyamuk Semprot",
              {"Lavender", "Jeruk", "Tanpa Aroma"},
              {{"200 ml", 24000}, {"600 ml", 45000}},
              Packs::None,
              20},
             {"Pengharum Ruangan",
              {"Kopi", "Melati", "Lemon", "Vanila", "Lavender"},
              {{"Gantung", 9000}, {"225 ml", 28000}},
              Packs::None,
              24},
             {"Kantong Sampah",
              {"Hitam", "Warna", "Harum"},
              {{"isi 10", 8000}, {"isi 30", 20000}},
              Packs::None,
              30},
             {"Spons Cuci Piring",
              {"Kuning", "Hijau Kasar"},
              {{"isi 1", 3000}, {"isi 3", 8000}},
              Packs::None,
              40},
             {"Korek Api Gas", {"Biasa", "Elektrik"}, {{"isi 1", 3000}, {"isi 12", 32000}}, Packs::None, 60},
             {"Popok Bayi",
              {"Perekat", "Celana"},
              {{"S isi 10", 32000}, {"M isi 10", 35000}, {"L isi 20", 65000}},
              Packs::None,
              20},
             {"Lilin", {"Putih", "Aroma"}, {{"isi 5", 6000}, {"isi 10", 11000}}, Packs::None, 30},
         }},
        // Elektronik
        {{"Terang Abadi", "Volta", "Nusa Tekno", "Daya Prima", "Kilat", "Sinar Terang", "Tekno Kita",
          "Arus Jaya", "Cahaya", "Prima Daya"},
         {
             {"Baterai",
              {"AA", "AAA", "9 V", "Alkaline AA", "Alkaline AAA", "Jam CR2032"},
              {{"isi 2", 12000}, {"isi 4", 22000}},
              Packs::None,
              30},
             {"Lampu LED",
              {"Putih", "Kuning", "Hemat Energi"},
              {{"5 W", 15000}, {"9 W", 25000}, {"13 W", 32000}, {"18 W", 42000}},
              Packs::None,
              24},
             {"Kabel Data",
              {"USB-C", "Micro USB", "USB-C ke USB-C"},
              {{"1 m", 30000}, {"2 m", 42000}},
              Packs::None,
              15},
             {"Charger HP",
              {"Fast Charging", "Dual Port", "USB-C"},
              {{"2A", 55000}, {"3A", 75000}},
              Packs::None,
              10},
             {"Earphone",
              {"Bass", "Dengan Mikrofon", "Olahraga"},
              {{"Kabel", 35000}, {"Nirkabel", 125000}},
              Packs::None,
              10},
             {"Senter LED",
              {"Mini", "Kepala", "Isi Ulang"},
              {{"1 W", 20000}, {"3 W", 35000}},
              Packs::None,
              12},
             {"Stop Kontak",
              {"3 Lubang", "4 Lubang", "Dengan Saklar"},
              {{"Kabel 1,5 m", 38000}, {"Kabel 3 m", 52000}},
              Packs::None,
              10},
             {"Power Bank",
              {"Slim", "Fast Charging"},
              {{"10000 mAh", 150000}, {"20000 mAh", 250000}},
              Packs::None,
              8},
             {"Kartu Memori",
              {"Class 10", "Ultra"},
              {{"16 GB", 45000}, {"32 GB", 65000}, {"64 GB", 95000}},
              Packs::None,
              12},
             {"Flashdisk",
              {"Mini", "Logam"},
              {{"16 GB", 55000}, {"32 GB", 75000}, {"64 GB", 110000}},
              Packs::None,
              12},
             {"Kipas Angin Mini",
              {"USB", "Genggam", "Meja"},
              {{"Putih", 45000}, {"Hitam", 45000}},
              Packs::None,
              8},
             {"Colokan", {"T 3 Cabang", "Universal"}, {{"Putih", 12000}, {"Hitam", 12000}}, Packs::None, 20},
             {"Fitting Lampu", {"Gantung", "Tempel"}, {{"E27", 8000}}, Packs::None, 20},
             {"Isolasi Listrik",
              {"Hitam", "Merah", "Biru"},
              {{"10 m", 5000}, {"20 m", 9000}},
              Packs::None,
              30},
         }},
        // Without a category: what a shop sells besides its shelves.
        {{"Serba Ada", "Warung Kita", "Sumber Air", "Mitra Usaha", "Kios Jaya", "Pasar Baru", "Sentosa",
          "Maju Terus", "Karya Mandiri", "Tunas Baru", "Berkah", "Sido Mulyo"},
         {
             {"Kantong Plastik",
              {"Kecil", "Sedang", "Besar", "Jumbo"},
              {{"isi 50", 6000}, {"isi 100", 11000}},
              Packs::None,
              100},
             {"Es Batu", {"Kristal", "Balok", "Serut"}, {{"1 kg", 5000}, {"5 kg", 20000}}, Packs::None, 20},
             {"Gas Elpiji",
              {"Isi Ulang"},
              {{"3 kg", 22000}, {"5,5 kg", 95000}, {"12 kg", 210000}},
              Packs::None,
              15},
             {"Air Galon", {"Isi Ulang", "Mineral"}, {{"19 L", 7000}}, Packs::None, 20},
             {"Koran", {"Harian", "Mingguan"}, {{"Edisi Pagi", 5000}}, Packs::None, 20},
             {"Voucher Pulsa",
              {"Reguler", "Data"},
              {{"10.000", 11500}, {"25.000", 26500}, {"50.000", 51000}},
              Packs::None,
              50},
             {"Arang", {"Kayu", "Batok Kelapa"}, {{"1 kg", 8000}, {"3 kg", 22000}}, Packs::None, 20},
             {"Tali Rafia",
              {"Merah", "Hitam", "Warna"},
              {{"Gulung Kecil", 5000}, {"Gulung Besar", 15000}},
              Packs::None,
              20},
         }},
    }};
    return all;
}

// A family's rounds go through these in order: the first 444 products without a category carry
// plain names, the next 444 end in Kemasan Baru at the same price, and the third round ends in
// Hemat at 90 percent.
struct Edition {
    const char *label; // empty: the plain product
    int pricePercent;
};

// Once every plain name of a category is taken, the same goods come again in another edition.
constexpr Edition editions[] = {
    {"", 100},        {"Kemasan Baru", 100},    {"Hemat", 90},          {"Edisi Spesial", 115}, {"Promo", 85},
    {"Ekonomis", 80}, {"Spesial Lebaran", 110}, {"Edisi Terbatas", 125}};
// Indexed by the brand's place in its family, so a brand's price level holds across all its goods.
// There are 14 entries, as many as the longest brand list; the index is reduced by remainder, so a
// longer list would start again at 100.
constexpr int brandPricePercent[] = {100, 95, 110, 90, 105, 120, 85, 100, 115, 95, 105, 90, 100, 110};

// Of every 20 products in a row, how many fall in each category: food most, then drinks, staples and
// household goods, a couple of electronics and one without a category. -1 is "none" (family 5).
constexpr int slotCategory[20] = {0, 1, 2, 3, 0, 1, 2, 3, 4, 0, 1, 2, 3, 0, 4, 1, 2, 3, 0, -1};

// Indexes into one family's tables: the kind, then the variant and size within that kind. They
// mean nothing with another family's lists.
struct Combination {
    int kind;
    int variant;
    int size;
};

/// Every kind × variant × size of a family, and a step through brands × those that visits each once.
struct FamilyIndex {
    // Ordered by kind, then variant, then size, so entries next to each other differ mostly in
    // size.
    std::vector<Combination> combinations;
    std::uint64_t space = 0; // brands × combinations
    // With a common factor the walk would close early: in a space of 444, a step of 2 reaches only
    // the 222 even places, and half the names would never appear.
    std::uint64_t step = 1;  // coprime with space
    // Multiplied by the number of full runs to tell how many of the family's products lie in them.
    int slots = 0;           // slots of the 20 that belong to this family
};

// Maps category -1 to the last family, so that the result can be used as an array index; 0 to 4
// stay as they are.
int familyOf(int category) {
    return category < 0 ? 5 : category;
}

const std::array<FamilyIndex, 6> &familyIndexes() {
    // Computed once, at the first call, and then shared read-only. It is derived from families()
    // and slotCategory, so a change to those tables is picked up without touching this code.
    static const std::array<FamilyIndex, 6> indexes = [] {
        std::array<FamilyIndex, 6> out;
        for (size_t f = 0; f < out.size(); ++f) {
            const Family &family = families()[f];
            FamilyIndex &index = out[f];
            for (size_t k = 0; k < family.kinds.size(); ++k)
                for (size_t v = 0; v < family.kinds[k].variants.size(); ++v)
                    for (size_t s = 0; s < family.kinds[k].sizes.size(); ++s)
                        index.combinations.push_back(
                            {static_cast<int>(k), static_cast<int>(v), static_cast<int>(s)});
            index.space = family.brands.size() * index.combinations.size();
            // Neighbouring products then differ in brand and kind instead of only in size.
            index.step = 7919;
            // 7919 is prime, so it is unsuitable only when space is a multiple of it. The loop
            // covers that case after table edits, and it ends because some later number is always
            // coprime with space.
            while (std::gcd(index.step, index.space) != 1)
                ++index.step;
        }
        // Counts 5 slots for food, 4 each for drinks, staples and household goods, 2 for
        // electronics and 1 for goods without a category, 20 in all.
        for (int category : slotCategory)
            ++out[static_cast<size_t>(familyOf(category))].slots;
        return out;
    }();
    return indexes;
}

// Rounds to prices a shop would print, in steps of 100 below 5000, of 500 below 100000 and of 1000
// from there on.
double shopPrice(double amount) {
    const double step = amount < 5000 ? 100 : amount < 100000 ? 500 : 1000;
    // 3325 becomes 3300 and 22154 becomes 22000. The lower limit of one step keeps a tiny amount
    // from rounding to 0.
    return std::max(step, std::round(amount / step) * step);
}

// With no packs the list is empty rather than holding the piece alone; otherwise the piece comes
// first with factor 1, and the larger units count in pieces.
std::vector<SeedUnit> unitsFor(Packs packs) {
    const SeedUnit piece{"Pcs", "pcs", 1};
    const SeedUnit pack{"Pak isi 6", "pak", 6};
    // The number in the label and the factor have to agree; a carton of 24 equals four packs of 6.
    const SeedUnit carton{"Dus isi 24", "dus", 24};
    switch (packs) {
    case Packs::None:
        return {};
    case Packs::Pak:
        return {piece, pack};
    case Packs::Dus:
        return {piece, carton};
    case Packs::PakDus:
        return {piece, pack, carton};
    }
    // Reached only by a value outside the four enumerators, as each of them returns above.
    return {};
}
} // namespace

// Works in stages: slot and category, rank within the family, names from the rank, then price,
// stock, units and picture. No product depends on another one, so any index can be computed alone.
// The index is meant to count from 0.
GeneratedProduct generatedProduct(std::int64_t index) {
    const auto position = static_cast<std::uint64_t>(index);
    // Each run of 20 products holds every slot once, in an order of its own, so the list does not repeat a
    // pattern and the rank of a product among those of its category is known without counting.
    const std::uint64_t run = position / 20;
    // The run's hash turns the slot table: if mix(run) % 20 is 7, the run's 20 products take slots
    // 7 to 19 and then 0 to 6. Adding one offset to all positions of a run keeps their slots
    // distinct, which the rank calculation needs.
    const auto slot = static_cast<int>((position % 20 + mix(run) % 20) % 20);
    const int category = slotCategory[slot];
    const auto family = static_cast<size_t>(familyOf(category));
    const FamilyIndex &fi = familyIndexes()[family];
    // Counts the family's slots before this one in the table, not in the turned order. Slot 9 is
    // food and follows the food slots 0 and 4, so its ordinal is 2.
    int slotOrdinal = 0;
    for (int s = 0; s < slot; ++s)
        slotOrdinal += familyOf(slotCategory[s]) == static_cast<int>(family);
    // Run 3 with slot 9 gives 3 * 5 + 2 = 17: fifteen food products belong to runs 0 to 2 and two
    // to earlier slots of run 3. Two products of a family never share a rank, since the ordinal
    // stays below slots.
    const std::uint64_t rank =
        run * static_cast<std::uint64_t>(fi.slots) + static_cast<std::uint64_t>(slotOrdinal);

    // How many times the family's whole name space has been used up; it chooses the edition and
    // the series.
    const std::uint64_t round = rank / fi.space;
    // Food has 14 brands and 203 combinations, a space of 2842, so rank 17 gives 17 * 7919 % 2842
    // = 1049. The rank is reduced before multiplying, which keeps the product small however large
    // the index is.
    const std::uint64_t pick = (rank % fi.space) * fi.step % fi.space;
    const Family &words = families()[family];
    // Splits pick into two numbers: 1049 % 14 = 13 is the brand and 1049 / 14 = 74 the
    // combination, here Selera Desa with Biskuit Gandum 600 g. As pick is below space, the
    // quotient stays inside combinations.
    const size_t brand = pick % words.brands.size();
    const Combination &c = fi.combinations[pick / words.brands.size()];
    const Kind &kind = words.kinds[static_cast<size_t>(c.kind)];
    const Size &size = kind.sizes[static_cast<size_t>(c.size)];
    // Round 8 is back at the plain edition, and the series number below then tells it from round
    // 0.
    const Edition &edition = editions[round % std::size(editions)];

    GeneratedProduct product;
    // Keeps -1 for goods without a category; the family number 5 serves only the lookups here.
    product.category = category;
    product.name = std::string(words.brands[brand]) + " " + kind.name + " " +
                   kind.variants[static_cast<size_t>(c.variant)] + " " + size.label;
    // The plain edition's label is an empty string, whose first character is the terminating zero,
    // so no trailing space is added for it.
    if (*edition.label) {
        product.name += ' ';
        product.name += edition.label;
    }
    // Series 0 adds nothing. From round 8 on, names end in Seri 2, and from round 16 in Seri 3,
    // which keeps them apart from the earlier rounds with the same editions.
    if (const std::uint64_t series = round / std::size(editions); series > 0)
        product.name += " Seri " + std::to_string(series + 1);

    // A second hash, of the position and not of the run, so that products of one run get unrelated
    // stock. Shifted copies of it serve the amount and the picture, so these do not simply follow
    // the stock class.
    const std::uint64_t h = mix(position ^ 0x5DEECE66Dull);
    const int variantPercent = 100 + (c.variant % 3) * 3;
    // For the Biskuit above, 19000 with 110 percent for the brand, 100 for the plain edition and
    // 106 for variant 5 makes 22154, which becomes 22000. Rounding comes last, so the percentages
    // act on the exact amount.
    product.price = shopPrice(size.price * brandPricePercent[brand % std::size(brandPricePercent)] / 100.0 *
                              edition.pricePercent / 100.0 * variantPercent / 100.0);
    // Most products are on the shelf; some are sold out and some nearly so, as in a real shop.
    const auto roll = static_cast<int>(h % 100);
    // Rolls 0 to 5 are sold out, 6 to 15 leave 1 to 5 pieces, and the other 84 of 100 get normal
    // stock. With a shelf of 60 that is 6 plus a remainder of 0 to 54, so at most 60. The lower
    // limit of 1 avoids a remainder by zero should a shelf be 5.
    if (roll < 6)
        product.stock = 0;
    else if (roll < 16)
        product.stock = 1 + static_cast<int>((h >> 8) % 5);
    else
        product.stock =
            6 + static_cast<int>((h >> 8) % static_cast<std::uint64_t>(std::max(1, kind.shelf - 5)));
    // Packs and cartons are how the smallest size of everyday goods is bought in bulk.
    if (c.size == 0)
        product.units = unitsFor(kind.packs);
    // True for remainders 0 to 74, about three products in four.
    product.picture = (h >> 24) % 100 < 75;
    return product;
}

} // namespace demo
