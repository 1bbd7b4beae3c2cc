#include "diagnosis.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

#include "checks.h"
#include "exercise.h"
#include "identity.h"
#include "solution.h"
#include "wrongrules.h"

namespace {

struct KindText {
  HintKind kind;
  std::string_view text;
};

// The texts of the rules on what is missing and on form; the catalogue keeps
// its own with its rules. "{}" stands for a term or a value.
constexpr KindText kFormHints[] = {
    {HintKind::MissingProducts, "Il manque {}."},
    {HintKind::EmptyField,
     "Chaque case attend un terme : le développement a quatre termes, la réduction trois."},
    {HintKind::XTermsSideBySide, "Les deux termes en x s'additionnent en un seul terme : {} + {}."},
    {HintKind::Space, "Écrivez chaque terme sans espace."},
    {HintKind::SpaceInExpression, "Écrivez l'expression sans espace."},
    {HintKind::CapitalX, "La lettre est un x minuscule."},
    {HintKind::DigitTwo, "Le carré s'écrit x², tapez x^2 ou la touche ²."},
    {HintKind::PlusSign, "Un terme positif s'écrit sans signe + devant."},
    {HintKind::MissingParentheses,
     "La valeur est juste : un terme négatif s'écrit entre parenthèses, {}."},
    {HintKind::PositiveParentheses,
     "La valeur est juste : un terme positif s'écrit sans parenthèses, {}."},
    {HintKind::WrittenOne, "La valeur est juste : le coefficient 1 ne s'écrit pas devant x, {}."},
    {HintKind::SquareWritten, "La valeur est juste : x × x s'écrit x², {}."},
    {HintKind::UncomputedSquare, "La valeur est juste : {} se calcule, {} × {}."},
    {HintKind::ZeroXTerm,
     "{} : les termes en x, {} et {}, sont opposés ; leur somme, 0, s'écrit dans cette case."},
    {HintKind::TimesSign, "La valeur est juste : le terme s'écrit sans signe ×, {}."},
    {HintKind::NumberAfterX, "La valeur est juste : le nombre s'écrit devant x, {}."},
    {HintKind::OtherWriting, "La valeur est juste : ce terme s'écrit {}."},
    {HintKind::RepeatedProduct, "Ce terme est déjà écrit dans une autre case : il manque {}."},
    {HintKind::RepeatedTerm, "Ce terme est déjà écrit dans une autre case."},
    {HintKind::Equation,
     "Pas de signe = : cette ligne attend l'expression réduite, pas une équation."},
    {HintKind::ReturnToProduct,
     "C'est le produit de départ : écrivez l'expression réduite de la deuxième ligne."},
    {HintKind::LeadingPlus, "Pas de signe + devant le premier terme."},
    {HintKind::Parentheses, "Dans l'expression réduite, pas de parenthèses ; {} s'écrit {}."},
    {HintKind::DoubleSign, "Un seul signe, + ou -, entre deux termes."},
    {HintKind::SignLost, "Chaque terme après le premier s'écrit avec son signe, + ou -."},
    {HintKind::ZeroTermKept, "La valeur est juste : un terme nul ne s'écrit pas, {}."},
    {HintKind::Order, "Ordonnez : d'abord le terme en x², puis le terme en x, puis le nombre."},
    {HintKind::NotReduced,
     "Votre expression est égale au produit, mais elle doit être réduite : un seul terme de "
     "chaque degré, du x² au nombre."},
    {HintKind::WrongValue,
     "Pour x = {}, votre expression vaut {}, mais le produit vaut {} : un des termes est faux."},
    {HintKind::NotAnIdentityTerm,
     "Ce terme n'est ni l'un des quatre produits, ni un terme de l'identité {}."},
    {HintKind::NotAProduct,
     "Ce terme n'est pas l'un des quatre produits : multipliez chaque terme du premier facteur "
     "par chaque terme du second."},
    {HintKind::NotAReducedTerm,
     "Cette ligne reprend le terme en x², la somme des deux termes en x et le terme numérique."},
    {HintKind::CopyRowTwo,
     "Recopiez les trois termes de la deuxième ligne dans l'ordre, chacun avec son signe."},
};

// The spaces a learner may type: ordinary, tab, no-break, narrow no-break, thin.
constexpr std::string_view kSpaces[] = {" ", "\t", "\u00A0", "\u202F", "\u2009"};
constexpr std::string_view kTimesSigns[] = {"*", "\u00D7", "\u00B7"};

// The values of x at which a wrong row 3 is compared with the product.
constexpr std::int64_t kTrialValues[] = {2, 3, 1, -1, -2, -3, 4, -4};

// What a hint begins with when the value typed is right and only its writing
// is refused: the row's message says the term is wrong or missing.
constexpr std::string_view kValueRight = "La valeur est juste : ";
constexpr std::string_view kCapitalE = "É";
// On a touch screen x² is typed with the page's button beside the row.
constexpr std::string_view kDigitTwoTouch =
    "Le carré s'écrit x², touchez le bouton «x²» à côté de la ligne.";
// The names of row 2's parts: the x² term, the x-term, the constant.
constexpr std::string_view kPartNames[3] = {"le terme en x²", "le terme en x",
                                            "le terme numérique"};

Hint Make(int field, HintKind kind, const std::vector<std::string> &values = {}) {
  const std::string_view text = HintTemplate(kind);
  Hint hint{field, {}, kind};
  std::size_t start = 0;
  for (const std::string &value : values) {
    const std::size_t slot = text.find("{}", start);
    if (slot == std::string_view::npos)
      break;
    hint.Text += text.substr(start, slot - start);
    hint.Text += value;
    start = slot + 2;
  }
  hint.Text += text.substr(start);
  return hint;
}

// A hint as first found, with what it says more when the same slip comes
// again: the line that works its part out, else what was typed beside the
// right writing, else what is missing.
struct Found {
  Hint hint;
  std::string typed;   // the text of the field at fault
  std::string right;   // the right writing of what it stands for; empty when not known
  std::string worked;  // the line that works its part out; empty when there is none
  bool quote = true;   // the worked line ends with what was typed: «…, et non 18x².»
  std::string missing; // what is missing, named, when the part it stands for is not known
  std::string also;    // said after the hint every time: the terms still missing
  int part = -1;       // the part of the row it stands for; -1 when not known
};

Found Plain(const Hint &hint, std::string_view typed) {
  Found found;
  found.hint = hint;
  found.typed = std::string(typed);
  return found;
}

// The hint for the same slip made again.
Hint Elaborate(const Found &f) {
  Hint hint = f.hint;
  if (!f.worked.empty()) {
    hint.Text = f.worked;
    if (f.quote && !f.typed.empty() && hint.Text.back() == '.') {
      hint.Text.pop_back();
      hint.Text += ", et non " + f.typed + ".";
    }
  } else if (!f.right.empty()) {
    hint.Text += f.typed.empty() ? " On écrit " + f.right + " dans cette case."
                                 : " Vous avez écrit " + f.typed + " ; on écrit " + f.right + ".";
  } else if (!f.missing.empty()) {
    hint.Text +=
        (f.typed.empty() ? " Il manque " : " Vous avez écrit " + f.typed + " ; il manque ") +
        f.missing + ".";
  } else {
    return hint;
  }
  hint.Detailed = true;
  return hint;
}

// A hint on the characters of a right value, after "La valeur est juste : ".
std::string Bridged(std::string_view text) {
  std::string out(kValueRight);
  if (text.substr(0, kCapitalE.size()) == kCapitalE) {
    out += "é";
    text.remove_prefix(kCapitalE.size());
  } else if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') {
    out += char(text[0] - 'A' + 'a');
    text.remove_prefix(1);
  }
  out += text;
  return out;
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// «x2» for «x²»: a 2 right after x that no other digit follows («x20» is 20x).
bool HasDigitTwo(std::string_view text) {
  for (std::size_t at = text.find("x2"); at != std::string_view::npos;
       at = text.find("x2", at + 1)) {
    if (at + 2 == text.size() || text[at + 2] < '0' || text[at + 2] > '9')
      return true;
  }
  return false;
}

bool HasSpace(std::string_view text) {
  return std::any_of(std::begin(kSpaces), std::end(kSpaces),
                     [text](std::string_view space) { return Contains(text, space); });
}

Hint DigitTwoHint(int field, bool touch) {
  Hint hint = Make(field, HintKind::DigitTwo);
  if (touch)
    hint.Text = kDigitTwoTouch;
  return hint;
}

// What a field holds, as the row's check matches it.
constexpr int kWrong = -1;  // empty, or no term of the row
constexpr int kRepeat = -2; // a term of the row that other fields already hold

// The right terms of row 1 or 2, part by part, what the wrong rules make of
// them, and the line that works each part out for a slip made again (empty
// when there is none).
struct TermRow {
  std::vector<std::string> texts;
  std::vector<Term> values;
  std::vector<WrongTerm> slips;
  std::vector<std::string> worked;
  // Row 1 by the identity: the row-2 part each of its parts is.
  std::vector<int> reductionParts;
};

TermRow RowOneParts(const RuleContext &c) {
  TermRow row;
  for (const Product &p : c.Products) {
    row.values.push_back(p.Value());
    row.texts.push_back(RowText(p.Value()));
    row.worked.push_back(WorkedProduct(p));
  }
  row.slips = RowOneSlips(c);
  return row;
}

TermRow RowTwoParts(const RuleContext &c) {
  TermRow row;
  for (const Term &t : c.Reduction) {
    row.values.push_back(t);
    row.texts.push_back(RowText(t));
    row.worked.emplace_back();
  }
  row.worked[1] = WorkedSum(c.XTerms);
  row.slips = RowTwoSlips(c);
  return row;
}

// The product that alone gives the x² term (degree 2) or the constant (0).
const Product &ProductOf(const RuleContext &c, int degree) {
  for (const Product &p : c.Products) {
    if (p.Value().Degree == degree)
      return p;
  }
  return c.Products[0];
}

// Row 1 at level 3 by the identity: a², 2ab, b² (a², -b² for conjugates), the
// slips' parts renumbered from row 2's to these.
TermRow IdentityParts(const RuleContext &c) {
  TermRow row;
  for (int part = 0; part < 3; ++part) {
    const Term &t = c.Reduction[std::size_t(part)];
    if (c.Form == Identity::None || t.Coefficient == 0)
      continue;
    row.values.push_back(t);
    row.texts.push_back(RowText(t));
    row.worked.push_back(part == 1 ? WorkedDoubleProduct(c)
                                   : WorkedProduct(ProductOf(c, 2 - part)));
    row.reductionParts.push_back(part);
  }
  for (WrongTerm slip : IdentityRowOneSlips(c)) {
    const auto at = std::find(row.reductionParts.begin(), row.reductionParts.end(), slip.Part);
    slip.Part = int(at - row.reductionParts.begin());
    row.slips.push_back(slip);
  }
  return row;
}

// Which part each field holds. A field holds the part at its own place when
// that part has its text, otherwise the first part with its text that no
// earlier field holds; so equal x-terms are told apart by their places.
struct Coverage {
  std::vector<int> part;     // per field: a part, kWrong or kRepeat
  std::vector<bool> covered; // per part

  std::vector<int> Missing() const {
    std::vector<int> missing;
    for (std::size_t k = 0; k < covered.size(); ++k) {
      if (!covered[k])
        missing.push_back(int(k));
    }
    return missing;
  }
  int First(int what) const {
    const auto it = std::find(part.begin(), part.end(), what);
    return it == part.end() ? -1 : int(it - part.begin());
  }
};

Coverage Cover(const std::vector<std::string_view> &fields, const std::vector<std::string> &texts) {
  Coverage c;
  c.covered.assign(texts.size(), false);
  for (std::size_t f = 0; f < fields.size(); ++f) {
    const std::string_view t = fields[f];
    int held = kWrong;
    if (!t.empty()) {
      if (f < texts.size() && texts[f] == t && !c.covered[f])
        held = int(f);
      for (std::size_t k = 0; k < texts.size() && held == kWrong; ++k) {
        if (texts[k] == t && !c.covered[k])
          held = int(k);
      }
      if (held == kWrong && std::find(texts.begin(), texts.end(), t) != texts.end())
        held = kRepeat;
    }
    if (held >= 0)
      c.covered[std::size_t(held)] = true;
    c.part.push_back(held);
  }
  return c;
}

// The parts a field's text may stand for, most likely first: the part at its
// place if no field holds it, the other parts no field holds, then the rest.
std::vector<int> PartOrder(int field, const std::vector<bool> &covered) {
  std::vector<int> order;
  const int n = int(covered.size());
  if (field < n && !covered[std::size_t(field)])
    order.push_back(field);
  for (int k = 0; k < n; ++k) {
    if (!covered[std::size_t(k)] && k != field)
      order.push_back(k);
  }
  for (int k = 0; k < n; ++k) {
    if (covered[std::size_t(k)])
      order.push_back(k);
  }
  return order;
}

// The parts row 2 lacks, named: "le terme en x² et le terme numérique".
std::string PartsNamed(const std::vector<int> &parts, const std::vector<int> &reductionParts = {}) {
  std::string text;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (k > 0)
      text += k + 1 == parts.size() ? " et " : ", ";
    const int part = reductionParts.empty() ? parts[k] : reductionParts[std::size_t(parts[k])];
    text += kPartNames[part];
  }
  return text;
}

bool IsSumSlip(HintKind kind) {
  switch (kind) {
  case HintKind::RowOneXTerms:
  case HintKind::XTermsSideBySide:
  case HintKind::SumSign:
  case HintKind::SumSizesAdded:
  case HintKind::SumSizesSubtracted:
  case HintKind::SumAsProduct:
  case HintKind::SumSquare:
  case HintKind::SumToZero:
  case HintKind::MiddleTermOnce:
  case HintKind::OppositeXTerms:
    return true;
  default:
    return false;
  }
}

// The hint of a wrong rule, and the line that works its part out when the
// slip comes again. In row 2 only a slip of the sum has one.
Found SlipHint(int row, int field, std::string_view text, const WrongTerm &slip,
               const TermRow &parts) {
  Found found = Plain(Make(field, slip.Kind, slip.Values), text);
  found.part = slip.Part;
  found.right = parts.texts[std::size_t(slip.Part)];
  if (row != 2 || IsSumSlip(slip.Kind))
    found.worked = parts.worked[std::size_t(slip.Part)];
  return found;
}

Found MissingHint(int field, std::string_view text, HintKind kind, const RuleContext &c,
                  const std::vector<int> &missing) {
  // A square (a±b)² with only a² and b²: the identity says why two are missing.
  const bool square = c.Form == Identity::SquareOfSum || c.Form == Identity::SquareOfDifference;
  Found found = Plain(square && missing == std::vector<int>{1, 2}
                          ? Make(field, HintKind::CrossProductsMissing,
                                 {c.ProductText, c.Factor, c.Factor, ProductsNamed(c, missing)})
                          : Make(field, kind, {ProductsNamed(c, missing)}),
                      text);
  found.worked = WorkedProduct(c.Products[std::size_t(missing.front())]);
  found.quote = false;
  return found;
}

// The rules on the characters of a term, before its value is looked at.
std::optional<Hint> CharacterHint(int field, std::string_view text, bool touch) {
  if (HasSpace(text))
    return Make(field, HintKind::Space);
  if (Contains(text, "X"))
    return Make(field, HintKind::CapitalX);
  if (HasDigitTwo(text))
    return DigitTwoHint(field, touch);
  if (text.front() == '+')
    return Make(field, HintKind::PlusSign);
  return std::nullopt;
}

// A square as the hints write it before it is worked out: «2²», «(-5)²», «(3x)²».
std::string SquareText(const Term &base) {
  const std::string plain = SignedText(base, true);
  const bool alone = base.Coefficient >= 0 && (base.Degree == 0 || base.Coefficient == 1);
  return alone ? plain + "²" : "(" + plain + ")²";
}

// A right term written another way: shows how it is written. A square left
// to work out is said first, and worked out when it comes again.
Found WritingHint(int field, std::string_view text, const TermForm &form, const Term &value,
                  const std::string &right) {
  if (form.Uncomputed) {
    const std::string base = RowText(form.Base);
    Found found =
        Plain(Make(field, HintKind::UncomputedSquare, {SquareText(form.Base), base, base}), text);
    found.right = right;
    found.worked = SquareText(form.Base) + " = " + base + " × " + base + " = " + right + ".";
    found.quote = false;
    return found;
  }
  HintKind kind = HintKind::OtherWriting;
  if (value.Coefficient < 0 && !form.Enclosed)
    kind = HintKind::MissingParentheses;
  else if (value.Coefficient > 0 && form.Parentheses)
    kind = HintKind::PositiveParentheses;
  else if (form.WrittenOne)
    kind = HintKind::WrittenOne;
  else if (form.RepeatedX)
    kind = HintKind::SquareWritten;
  else if (form.Times)
    kind = HintKind::TimesSign;
  else if (form.NumberAfterX)
    kind = HintKind::NumberAfterX;
  Found found = Plain(Make(field, kind, {right}), text);
  found.right = right;
  return found;
}

// The catalogue, then the characters, then the writing of a right term. A
// rule on the characters of a right value says first that the value is right.
std::optional<Found> TermHint(int row, int field, std::string_view text, const TermRow &parts,
                              const std::vector<bool> &covered, bool touch) {
  const std::vector<int> order = PartOrder(field, covered);
  TermForm form;
  const std::optional<Term> typed = ReadTerm(text, &form);
  // «x2» may also be a right term with its number after x: «x2» for 2x.
  TermForm numberAfter;
  const std::optional<Term> other =
      HasDigitTwo(text) ? ReadTerm(text, &numberAfter, false) : std::nullopt;
  // Part by part, most likely first: a writing of the part, or a wrong rule's result.
  int valuePart = -1;
  for (int part : order) {
    const Term &right = parts.values[std::size_t(part)];
    if (typed && SameValue(right, *typed)) {
      valuePart = part;
      break;
    }
    if (other && SameValue(right, *other)) {
      Found found = WritingHint(field, text, numberAfter, *other, parts.texts[std::size_t(part)]);
      found.part = part;
      return found;
    }
    if (!typed)
      continue;
    if (const WrongTerm *slip = FindSlip(parts.slips, parts.values, {part}, *typed))
      return SlipHint(row, field, text, *slip, parts);
  }
  if (std::optional<Hint> hint = CharacterHint(field, text, touch)) {
    Found found = Plain(*hint, text);
    // A right value no other field holds: only its characters are refused.
    if (valuePart >= 0 && !covered[std::size_t(valuePart)]) {
      found.hint.Text = Bridged(found.hint.Text);
      found.right = parts.texts[std::size_t(valuePart)];
      found.part = valuePart;
    }
    return found;
  }
  if (valuePart < 0)
    return std::nullopt;
  Found found = WritingHint(field, text, form, *typed, parts.texts[std::size_t(valuePart)]);
  found.part = valuePart;
  return found;
}

// A repeated text that a wrong rule makes of a missing part: that rule, at
// the missing part's place when the text stands there.
std::optional<Found> RepeatedSlip(int row, const std::vector<std::string_view> &fields,
                                  const Coverage &cover, const TermRow &parts) {
  // Each repeated field read once.
  std::vector<std::optional<Term>> repeated(fields.size());
  for (std::size_t f = 0; f < fields.size(); ++f) {
    if (cover.part[f] == kRepeat)
      repeated[f] = ReadTerm(fields[f]);
  }
  for (int m : cover.Missing()) {
    for (const WrongTerm &slip : parts.slips) {
      if (slip.Part != m)
        continue;
      for (std::size_t f = 0; f < fields.size(); ++f) {
        if (!repeated[f] || !SameValue(*repeated[f], slip.Result))
          continue;
        const bool atItsPlace =
            std::size_t(m) < fields.size() && fields[std::size_t(m)] == fields[f];
        return SlipHint(row, atItsPlace ? m : int(f), fields[f], slip, parts);
      }
    }
  }
  return std::nullopt;
}

// The parts of row 1 that its typed fields account for: those they hold, each
// part once, then those that a slip or a writing of a part still free stands
// for, each part once; and how many typed fields that reading accounts for.
struct Accounted {
  std::vector<bool> taken;
  int fields = 0;
};

Accounted AccountFor(const std::vector<std::string_view> &fields, const TermRow &parts,
                     const Coverage &cover) {
  Accounted a;
  a.taken = cover.covered;
  for (std::size_t f = 0; f < fields.size(); ++f) {
    if (cover.part[f] >= 0) {
      ++a.fields;
      continue;
    }
    const std::optional<Term> value = ReadTerm(fields[f]);
    if (cover.part[f] == kRepeat || !value)
      continue;
    for (int part : PartOrder(int(f), a.taken)) {
      if (a.taken[std::size_t(part)])
        break;
      if (SameValue(parts.values[std::size_t(part)], *value) ||
          FindSlip(parts.slips, parts.values, {part}, *value)) {
        a.taken[std::size_t(part)] = true;
        ++a.fields;
        break;
      }
    }
  }
  return a;
}

// Row 1 at level 3 read by the identity, when what was typed says so: the row
// as a whole (a² + b² for a square, a² - b² for (a-b)²), or as many typed
// fields as the identity has terms, which it accounts for at least as well as
// the four products do. None when the row is to be read by the products.
std::optional<Found> IdentityRowOne(const RuleContext &c,
                                    const std::vector<std::string_view> &fields, bool touch) {
  std::vector<Term> typed;
  int firstEmpty = -1;
  bool allRead = true;
  for (std::size_t f = 0; f < fields.size(); ++f) {
    if (fields[f].empty()) {
      firstEmpty = firstEmpty < 0 ? int(f) : firstEmpty;
    } else if (const std::optional<Term> term = ReadTerm(fields[f])) {
      typed.push_back(*term);
    } else {
      allRead = false;
    }
  }
  const std::vector<WrongExpression> whole = IdentityRowOneWholeSlips(c);
  if (allRead && firstEmpty >= 0) {
    if (const WrongExpression *slip = FindSlip(whole, typed)) {
      Found found = Plain(Make(firstEmpty, slip->Kind, slip->Values), "");
      found.worked = WorkedProduct(c.Products[1]);
      found.quote = false;
      return found;
    }
  }

  const TermRow identity = IdentityParts(c);
  const std::size_t typedFields = std::size_t(
      std::count_if(fields.begin(), fields.end(), [](std::string_view t) { return !t.empty(); }));
  if (typedFields != identity.values.size())
    return std::nullopt;
  const Coverage cover = Cover(fields, identity.texts);
  if (cover.First(kRepeat) >= 0)
    return std::nullopt;
  const TermRow products = RowOneParts(c);
  if (AccountFor(fields, identity, cover).fields <
      AccountFor(fields, products, Cover(fields, products.texts)).fields)
    return std::nullopt;
  for (std::size_t f = 0; f < fields.size(); ++f) {
    if (fields[f].empty() || cover.part[f] != kWrong)
      continue;
    if (std::optional<Found> found = TermHint(1, int(f), fields[f], identity, cover.covered, touch))
      return found;
    // A right product is not blamed: the row is then read by the products.
    if (std::find(products.texts.begin(), products.texts.end(), fields[f]) != products.texts.end())
      return std::nullopt;
    Found found =
        Plain(Make(int(f), HintKind::NotAnIdentityTerm, {std::string(IdentityFormula(c.Form))}),
              fields[f]);
    found.missing = PartsNamed(cover.Missing(), identity.reductionParts);
    return found;
  }
  return std::nullopt;
}

std::optional<Found> DiagnoseRowOne(const Exercise &e, const RuleContext &c,
                                    const std::vector<std::string_view> &fields, bool touch) {
  if (c.Form != Identity::None) {
    if (IsIdentityExpansion(e, fields))
      return std::nullopt; // the row passes
    if (std::optional<Found> found = IdentityRowOne(c, fields, touch))
      return found;
  }
  const TermRow parts = RowOneParts(c);
  const Coverage cover = Cover(fields, parts.texts);
  const std::vector<int> missing = cover.Missing();
  // A typed field at fault before an empty one: what was typed for a missing
  // product is named before the product is said to be missing.
  int fault = -1;
  for (std::size_t f = 0; f < fields.size() && fault < 0; ++f) {
    if (cover.part[f] == kWrong && !fields[f].empty())
      fault = int(f);
  }
  if (fault < 0)
    fault = cover.First(kWrong);
  if (fault < 0) {
    if (missing.empty())
      return std::nullopt;
    if (std::optional<Found> found = RepeatedSlip(1, fields, cover, parts))
      return found;
    const int repeated = cover.First(kRepeat);
    return MissingHint(repeated, fields[std::size_t(repeated)], HintKind::RepeatedProduct, c,
                       missing);
  }
  const std::string_view text = fields[std::size_t(fault)];
  if (text.empty())
    return MissingHint(fault, text, HintKind::MissingProducts, c, missing);
  std::optional<Found> found = TermHint(1, fault, text, parts, cover.covered, touch);
  if (found) {
    // An empty field beside it: the products no typed field stands for.
    const Accounted accounted = AccountFor(fields, parts, cover);
    std::vector<int> left;
    for (std::size_t k = 0; k < accounted.taken.size(); ++k) {
      if (!accounted.taken[k])
        left.push_back(int(k));
    }
    const bool empty =
        std::any_of(fields.begin(), fields.end(), [](std::string_view t) { return t.empty(); });
    if (empty && !left.empty())
      found->also = " Il manque aussi " + ProductsNamed(c, left) + ".";
  } else {
    found = Plain(Make(fault, HintKind::NotAProduct), text);
  }
  if (found->right.empty() && found->worked.empty())
    found->missing = ProductsNamed(c, missing);
  return found;
}

// Row 1's two x-terms, in any order.
bool AreTheXTerms(std::vector<Term> terms, const std::array<Term, 2> &x) {
  std::vector<Term> both(x.begin(), x.end());
  std::sort(terms.begin(), terms.end());
  std::sort(both.begin(), both.end());
  return terms == both;
}

Found SideBySide(int field, std::string_view text, const RuleContext &c) {
  Found found = Plain(
      Make(field, HintKind::XTermsSideBySide, {RowText(c.XTerms[0]), RowText(c.XTerms[1])}), text);
  found.worked = WorkedSum(c.XTerms);
  found.quote = false;
  found.part = 1;
  return found;
}

std::optional<Found> RowTwoFault(const RuleContext &c, const std::vector<std::string_view> &fields,
                                 const TermRow &parts, const Coverage &cover, int fault,
                                 bool touch);

std::optional<Found> DiagnoseRowTwo(const RuleContext &c,
                                    const std::vector<std::string_view> &fields, bool touch) {
  const TermRow parts = RowTwoParts(c);
  const Coverage cover = Cover(fields, parts.texts);
  // A typed field at fault before an empty one, as in row 1.
  int fault = -1, typedFaults = 0;
  for (std::size_t f = 0; f < fields.size(); ++f) {
    if (cover.part[f] < 0 && !fields[f].empty())
      fault = typedFaults++ == 0 ? int(f) : fault;
  }
  for (std::size_t f = 0; f < fields.size() && fault < 0; ++f) {
    if (cover.part[f] < 0)
      fault = int(f);
  }
  if (fault < 0)
    return std::nullopt;
  std::optional<Found> found = RowTwoFault(c, fields, parts, cover, fault, touch);
  // The only typed field at fault beside an empty one: the terms still missing.
  const bool empty =
      std::any_of(fields.begin(), fields.end(), [](std::string_view t) { return t.empty(); });
  if (found && typedFaults == 1 && empty && !fields[std::size_t(fault)].empty() &&
      found->part >= 0) {
    std::vector<int> left = cover.Missing();
    left.erase(std::remove(left.begin(), left.end(), found->part), left.end());
    if (!left.empty())
      found->also = " Il manque aussi " + PartsNamed(left) + ".";
  }
  return found;
}

std::optional<Found> RowTwoFault(const RuleContext &c, const std::vector<std::string_view> &fields,
                                 const TermRow &parts, const Coverage &cover, int fault,
                                 bool touch) {
  const std::string_view text = fields[std::size_t(fault)];
  const std::string missing = PartsNamed(cover.Missing());
  if (text.empty()) {
    // Conjugates: the x-term left empty, as if nothing stood there.
    if (c.Form == Identity::Conjugates && cover.Missing() == std::vector<int>{1}) {
      Found found = Plain(Make(fault, HintKind::ZeroXTerm,
                               {c.ProductText, RowText(c.XTerms[0]), RowText(c.XTerms[1])}),
                          text);
      found.right = parts.texts[1];
      return found;
    }
    Found found = Plain(Make(fault, HintKind::EmptyField), text);
    found.missing = missing;
    return found;
  }
  if (cover.part[std::size_t(fault)] == kRepeat) {
    if (std::optional<Found> found = RepeatedSlip(2, fields, cover, parts))
      return found;
    Found found = Plain(Make(fault, HintKind::RepeatedTerm), text);
    found.missing = missing;
    return found;
  }
  if (const auto terms = ReadExpression(text); terms && AreTheXTerms(*terms, c.XTerms))
    return SideBySide(fault, text, c);

  const std::vector<int> order = PartOrder(fault, cover.covered);
  if (const std::optional<Term> typed = ReadTerm(text)) {
    const WrongTerm *slip = FindSlip(parts.slips, parts.values, order, *typed);
    if (slip && slip->Kind == HintKind::RowOneXTerms) {
      // The other x-term in another field: both kept side by side.
      const Term &other = *typed == c.XTerms[0] ? c.XTerms[1] : c.XTerms[0];
      for (std::size_t f = 0; f < fields.size(); ++f) {
        if (int(f) != fault && ReadTerm(fields[f]) == other)
          return SideBySide(fault, text, c);
      }
    }
  }
  if (std::optional<Found> found = TermHint(2, fault, text, parts, cover.covered, touch)) {
    if (found->right.empty())
      found->missing = missing;
    return found;
  }
  Found found = Plain(Make(fault, HintKind::NotAReducedTerm), text);
  found.missing = missing;
  return found;
}

// The product as the statement writes it, its factors the other way round, or
// a square written «(x+1)²»; times signs between the factors left out.
bool IsTheProduct(std::string_view text, const Exercise &e) {
  std::string bare;
  for (std::size_t at = 0; at < text.size();) {
    bool times = false;
    for (std::string_view sign : kTimesSigns) {
      if (text.substr(at, sign.size()) == sign) {
        at += sign.size();
        times = true;
        break;
      }
    }
    if (!times)
      bare += text[at++];
  }
  const std::string first = FormatFactor(e.A, e.B, e.FirstXFirst);
  const std::string second = FormatFactor(e.C, e.D, e.SecondXFirst);
  return bare == first + second || bare == second + first ||
         (first == second && bare == first + "²");
}

std::array<std::int64_t, 3> Polynomial(const std::vector<Term> &terms) {
  std::array<std::int64_t, 3> sum{};
  for (const Term &t : terms)
    sum[std::size_t(t.Degree)] += t.Coefficient;
  return sum;
}

std::int64_t ValueAt(const std::array<std::int64_t, 3> &p, std::int64_t x) {
  return p[2] * x * x + p[1] * x + p[0];
}

// An expression as row 3 writes it: «3x²-17x+10».
std::string Written(const std::vector<Term> &terms) {
  std::string text;
  for (std::size_t k = 0; k < terms.size(); ++k)
    text += SignedText(terms[k], k == 0);
  return text;
}

// Two signs in a row made one, as the learner meant them: «+-» is «-».
std::string OneSign(std::string_view text) {
  std::string s(text);
  for (bool changed = true; changed;) {
    changed = false;
    for (auto [twice, once] : {std::pair<std::string_view, std::string_view>{"+-", "-"},
                               {"-+", "-"},
                               {"++", "+"},
                               {"--", "+"}}) {
      if (const std::size_t at = s.find(twice); at != std::string::npos) {
        s.replace(at, twice.size(), once);
        changed = true;
      }
    }
  }
  return s;
}

// Whether the expression holds the right terms, however written or ordered.
bool RightTerms(std::string_view text, const RuleContext &c) {
  std::optional<std::vector<Term>> terms = ReadExpression(OneSign(text));
  if (!terms)
    return false;
  std::vector<Term> typed;
  std::copy_if(terms->begin(), terms->end(), std::back_inserter(typed),
               [](const Term &t) { return t.Coefficient != 0; });
  std::vector<Term> right = c.Expression;
  std::sort(typed.begin(), typed.end());
  std::sort(right.begin(), right.end());
  return typed == right;
}

Hint RowThreeHint(const Exercise &e, const RuleContext &c, std::string_view text,
                  const std::string &final, bool touch) {
  const std::vector<WrongExpression> slips = RowThreeSlips(c);
  if (const auto typed = ReadExpression(text)) {
    if (const WrongExpression *slip = FindSlip(slips, *typed))
      return Make(0, slip->Kind, slip->Values);
  }
  // The rules on characters, said of right terms after "La valeur est juste".
  const bool right = RightTerms(text, c);
  auto said = [right](Hint hint) {
    if (right)
      hint.Text = Bridged(hint.Text);
    return hint;
  };
  if (HasSpace(text))
    return said(Make(0, HintKind::SpaceInExpression));
  if (Contains(text, "X"))
    return said(Make(0, HintKind::CapitalX));
  if (HasDigitTwo(text))
    return said(DigitTwoHint(0, touch));
  if (Contains(text, "="))
    return Make(0, HintKind::Equation);
  if (IsTheProduct(text, e))
    return Make(0, HintKind::ReturnToProduct);
  if (!text.empty() && text.front() == '+')
    return said(Make(0, HintKind::LeadingPlus));
  if (Contains(text, "(") || Contains(text, ")")) {
    // The learner's own terms without their parentheses, beside what was typed.
    std::string plain;
    if (const auto terms = ReadExpression(text)) {
      plain = Written(*terms);
    } else {
      std::copy_if(text.begin(), text.end(), std::back_inserter(plain),
                   [](char ch) { return ch != '(' && ch != ')'; });
    }
    return said(Make(0, HintKind::Parentheses, {std::string(text), plain}));
  }
  for (std::string_view twice : {"++", "+-", "-+", "--"}) {
    if (Contains(text, twice))
      return said(Make(0, HintKind::DoubleSign));
  }

  ExpressionForm form;
  const auto terms = ReadExpression(text, &form);
  if (!terms)
    return Make(0, HintKind::CopyRowTwo);
  if (form.SignMissing)
    return Make(0, HintKind::SignLost);

  const std::vector<Term> &expected = c.Expression; // from x² down, no term 0
  std::vector<Term> typed = *terms;
  std::sort(typed.begin(), typed.end());
  std::vector<Term> nonZero;
  std::copy_if(typed.begin(), typed.end(), std::back_inserter(nonZero),
               [](const Term &t) { return t.Coefficient != 0; });
  if (nonZero.size() < typed.size() && nonZero == expected)
    return Make(0, HintKind::ZeroTermKept, {final});
  if (typed == expected) {
    // Sorted, the terms go from x² down: the typed ones are in order when they were already.
    if (*terms != expected)
      return Make(0, HintKind::Order);
    if (form.WrittenOne)
      return Make(0, HintKind::WrittenOne, {final});
    return Make(0, HintKind::CopyRowTwo);
  }

  const auto product = Polynomial(expected);
  const auto typedSum = Polynomial(*terms);
  if (typedSum == product)
    return Make(0, HintKind::NotReduced);
  // Two different polynomials of degree 2 or less differ at one of any three values.
  for (std::int64_t x : kTrialValues) {
    const std::int64_t typedValue = ValueAt(typedSum, x), productValue = ValueAt(product, x);
    if (typedValue != productValue)
      return Make(0, HintKind::WrongValue,
                  {std::to_string(x), std::to_string(typedValue), std::to_string(productValue)});
  }
  return Make(0, HintKind::CopyRowTwo);
}

bool RowSize(int row, std::size_t size) {
  const std::size_t sizes[] = {4, 3, 1};
  return row >= 1 && row <= 3 && size == sizes[row - 1];
}

// The hint of a first try, with what it says more when the slip comes again.
std::optional<Found> FirstHint(const Exercise &exercise, const RuleContext &context, int row,
                               const std::vector<std::string_view> &fields, bool touch) {
  if (row == 1)
    return DiagnoseRowOne(exercise, context, fields, touch);
  if (row == 2) {
    if (!exercise.FirstLineValidated)
      return std::nullopt;
    return DiagnoseRowTwo(context, fields, touch);
  }
  if (!exercise.SecondLineValidated)
    return std::nullopt;
  const std::string final = SolutionOf(exercise).Final;
  if (fields[0] == final)
    return std::nullopt;
  Found found = Plain(RowThreeHint(exercise, context, fields[0], final, touch), fields[0]);
  // A hint that already shows the right expression has nothing to add.
  if (!Contains(found.hint.Text, final))
    found.right = final;
  return found;
}

// Whether the validation before this one of the row gave the same kind of
// hint at the same field, which held the same text.
bool SameSlipAgain(const Exercise &exercise, const RuleContext &context, int row,
                   const std::vector<std::string_view> &fields, const Attempts &attempts,
                   const Found &found, bool touch) {
  const FailedRow &failed = attempts.Rows[std::size_t(row - 1)];
  if (failed.Times == 0)
    return false;
  // NoteFailedRow has kept these texts: the ones before are those it kept earlier.
  const bool noted =
      std::equal(failed.Texts.begin(), failed.Texts.end(), fields.begin(), fields.end());
  const std::vector<std::string> &before = noted ? failed.Previous : failed.Texts;
  if (before.size() != fields.size())
    return false;
  const std::size_t field = std::size_t(found.hint.Field);
  if (field >= fields.size() || before[field] != fields[field])
    return false;
  const std::vector<std::string_view> texts(before.begin(), before.end());
  const std::optional<Found> earlier = FirstHint(exercise, context, row, texts, touch);
  return earlier && earlier->hint.Field == found.hint.Field &&
         earlier->hint.Kind == found.hint.Kind;
}

} // namespace

std::optional<Hint> Diagnose(const Exercise &exercise, int row,
                             const std::vector<std::string_view> &fields, const Attempts &attempts,
                             HintSetting setting) {
  if (!RowSize(row, fields.size()))
    return std::nullopt;
  const RuleContext context = ContextOf(exercise);
  const std::optional<Found> found = FirstHint(exercise, context, row, fields, setting.Touch);
  if (!found)
    return std::nullopt;
  Hint hint = SameSlipAgain(exercise, context, row, fields, attempts, *found, setting.Touch)
                  ? Elaborate(*found)
                  : found->hint;
  hint.Text += found->also;
  return hint;
}

std::optional<Hint> Diagnose(const Exercise &exercise, int row,
                             const std::vector<std::string_view> &fields) {
  return Diagnose(exercise, row, fields, Attempts{});
}

std::string_view HintTemplate(HintKind kind) {
  if (const std::string_view text = CatalogueText(kind); !text.empty())
    return text;
  for (const KindText &k : kFormHints) {
    if (k.kind == kind)
      return k.text;
  }
  return {};
}

TypedRow ReadTypedRow(const Exercise &exercise, int row,
                      const std::vector<std::string_view> &fields) {
  TypedRow typed;
  if (!RowSize(row, fields.size()))
    return typed;
  const RuleContext c = ContextOf(exercise);
  if (row == 3) {
    if (fields[0] != SolutionOf(exercise).Final)
      typed.Parts.push_back({{std::string(fields[0])}, false});
    return typed;
  }
  const TermRow parts = row == 1 ? RowOneParts(c) : RowTwoParts(c);
  const Coverage cover = Cover(fields, parts.texts);
  if (cover.Missing().empty()) // the row passes
    return typed;

  typed.Parts.resize(parts.texts.size());
  for (std::size_t f = 0; f < fields.size(); ++f) {
    const std::string_view text = fields[f];
    if (cover.part[f] != kWrong || text.empty())
      continue;
    // A part no field holds right, which a wrong rule or a writing of it explains.
    int target = -1;
    if (const auto sum = ReadExpression(text); row == 2 && sum && AreTheXTerms(*sum, c.XTerms)) {
      target = cover.covered[1] ? -1 : 1;
    } else if (const std::optional<Term> value = ReadTerm(text)) {
      for (int part : PartOrder(int(f), cover.covered)) {
        if (cover.covered[std::size_t(part)])
          break;
        if (SameValue(parts.values[std::size_t(part)], *value) ||
            FindSlip(parts.slips, parts.values, {part}, *value)) {
          target = part;
          break;
        }
      }
    }
    // Else the part at the field's place, if nothing stands for it yet.
    if (target < 0 && f < parts.texts.size() && !cover.covered[f] && typed.Parts[f].Typed.empty())
      target = int(f);
    if (target >= 0)
      typed.Parts[std::size_t(target)].Typed.emplace_back(text);
    else
      typed.Others.emplace_back(text);
  }
  for (std::size_t k = 0; k < typed.Parts.size(); ++k)
    typed.Parts[k].Missing = !cover.covered[k] && typed.Parts[k].Typed.empty();
  return typed;
}
