// Writes a CSV file (UTF-8) of N customers (name, city, number) for the
// example application's customer field: names made of common first and
// family names, so that a prefix like "mül", "łu" or "şa" has many
// completions. The same N gives the same file.
//
//     make_customers N OUT.csv
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Names of many languages, each in its own script: the table is UTF-8, so
// that Łukasiewicz, Dvořák, Şahin, Παπαδόπουλος, Иванова and 王 are
// stored, ordered and typed as they are written.
constexpr std::array<const char*, 48> kFamily = {
    "Müller",   "Schmidt",  "García",      "Martínez",     "Rossi",   "Russo",    "Nakamura", "Tanaka",
    "Kowalski", "Nowak",    "Wójcik",      "Łukasiewicz",  "Wiśniewski", "Żak",   "Dubois",   "Lefèvre",
    "Smith",    "Johnson",  "Novák",       "Dvořák",       "Černý",   "Procházka", "Svensson", "Larsen",
    "Jensen",   "Virtanen", "Παπαδόπουλος", "Γεωργίου",    "Öztürk",  "Şahin",    "Yıldız",   "Çelik",
    "Silva",    "Santos",   "Fernández",   "López",        "Horváth", "Nagy",     "Popescu",  "Ionescu",
    "Иванова",  "Петров",   "王",          "李",           "Kim",     "Nguyễn",   "O'Brien",  "Murphy"};
constexpr std::array<const char*, 40> kGiven = {
    "Anna",   "Björn",  "Carla",    "Dmitri",   "Elena",  "François", "Greta",     "Hiroshi", "Inés",  "Jonas",
    "Katarzyna", "Łucja", "Małgorzata", "Jiří", "Zdeněk", "Lars",   "María",     "Niels",   "Olga",  "Pedro",
    "Quentin", "Rosa",  "Søren",    "Tomás",    "Ursula", "Václav",   "Wiebke",    "Xavier",  "Yuki",  "Zoë",
    "Ahmet",  "Ayşe",   "İbrahim",  "Γιώργος",  "Ελένη",  "Наталья",  "Сергей",    "伟",      "芳",    "Fatma"};
constexpr std::array<const char*, 16> kCity = {
    "Berlin", "Madrid", "Roma",     "Tokyo",     "Warszawa", "Łódź",   "Kraków",  "Praha",
    "Plzeň",  "København", "Helsinki", "Αθήνα", "İstanbul", "Москва", "北京",    "Seoul"};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_customers N OUT.csv\n");
        return 2;
    }
    const long count = std::strtol(argv[1], nullptr, 10);
    std::FILE* out = std::fopen(argv[2], "w");
    if (count <= 0 || out == nullptr) {
        std::fprintf(stderr, "make_customers: cannot write %s rows to %s\n", argv[1], argv[2]);
        return 2;
    }
    std::fputs("name,city,number\n", out);
    uint64_t state = 88172645463325252ull;  // xorshift: the same file each time
    for (long i = 0; i < count; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const char* family = kFamily[state % kFamily.size()];
        const char* given = kGiven[(state >> 8) % kGiven.size()];
        const char* city = kCity[(state >> 16) % kCity.size()];
        const char initial = static_cast<char>('A' + (state >> 24) % 26);
        std::fprintf(out, "\"%s, %s %c.\",%s,%07ld\n", family, given, initial, city, i + 1);
    }
    return std::fclose(out) == 0 ? 0 : 2;
}
