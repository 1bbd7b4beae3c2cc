"""The right answers of an exercise, found from the product the page shows.

Independent of the engine: the product text is read back into its four
numbers, expanded term by term and written in the learner's notation here.
"""
import re

FACTOR = re.compile(r"\(([^()]*)\)")
TERM = re.compile(r"([+-]?)(\d*)(x?)")


def parse_factor(text):
    """'(-3x+2)' -> [(-3, 1), (2, 0)]: the two terms as (value, degree), as written."""
    terms = []
    position = 0
    while position < len(text):
        match = TERM.match(text, position)
        if not match or match.end() == position:
            raise ValueError(f"not a factor: {text!r}")
        sign, digits, x = match.groups()
        value = int(digits) if digits else 1
        if not digits and not x:
            raise ValueError(f"not a factor: {text!r}")
        terms.append((-value if sign == "-" else value, 1 if x else 0))
        position = match.end()
    if len(terms) != 2 or sorted(d for _, d in terms) != [0, 1]:
        raise ValueError(f"not a binomial: {text!r}")
    return terms


def parse_product(text):
    """Two factors side by side, or one factor squared: «(3x+2)²» is (3x+2)(3x+2)."""
    factors = FACTOR.findall(text)
    if len(factors) == 1 and text == f"({factors[0]})²":
        factors *= 2
    elif len(factors) != 2 or "".join(f"({f})" for f in factors) != text:
        raise ValueError(f"not a product of two factors: {text!r}")
    return [parse_factor(f) for f in factors]


POWERS = {2: "x²", 1: "x", 0: ""}


def row_term(value, degree):
    """Rows 1 and 2: '(-15x)', 'x²', '10', '(-x)'."""
    power = POWERS[degree]
    body = ("" if abs(value) == 1 and power else str(abs(value))) + power
    return f"(-{body})" if value < 0 else body


def signed_term(value, degree, first):
    """Row 3: a term with its sign and no parentheses."""
    power = POWERS[degree]
    body = ("" if abs(value) == 1 and power else str(abs(value))) + power
    return ("-" if value < 0 else "" if first else "+") + body


class Answers:
    def __init__(self, product):
        (a, b), (c, d) = parse_product(product)
        self.product = product
        # Term by term, by written position: first by first, first by second,
        # second by first, second by second.
        self.products = [(p[0] * q[0], p[1] + q[1]) for p in (a, b) for q in (c, d)]
        self.expansion = [row_term(v, deg) for v, deg in self.products]
        coefficients = {2: 0, 1: 0, 0: 0}
        for value, degree in self.products:
            coefficients[degree] += value
        self.square, self.x, self.constant = coefficients[2], coefficients[1], coefficients[0]
        self.x_terms = [row_term(v, deg) for v, deg in self.products if deg == 1]
        # x-terms that cancel (conjugates) leave «0» in row 2 and nothing in row 3.
        self.reduction = [row_term(self.square, 2), row_term(self.x, 1) if self.x else "0",
                          row_term(self.constant, 0)]
        self.final = (signed_term(self.square, 2, True)
                      + (signed_term(self.x, 1, False) if self.x else "")
                      + signed_term(self.constant, 0, False))

    def value_at(self, x):
        return self.square * x * x + self.x * x + self.constant


def self_check():
    """The worked exercise and a few shapes of factor, against known answers."""
    worked = Answers("(-3x+2)(5-x)")
    assert worked.expansion == ["(-15x)", "3x²", "10", "(-2x)"], worked.expansion
    assert worked.reduction == ["3x²", "(-17x)", "10"], worked.reduction
    assert worked.final == "3x²-17x+10", worked.final
    ones = Answers("(x+1)(x+1)")
    assert ones.expansion == ["x²", "x", "x", "1"] and ones.final == "x²+2x+1"
    mixed = Answers("(-10x-10)(-2+x)")
    assert mixed.final == "-10x²+10x+20", mixed.final
    assert parse_product("(3-x)(-x-4)") == [[(3, 0), (-1, 1)], [(-1, 1), (-4, 0)]]
    square = Answers("(5-2x)²")
    assert square.expansion == ["25", "(-10x)", "(-10x)", "4x²"], square.expansion
    assert square.final == "4x²-20x+25", square.final
    conjugates = Answers("(3x+2)(3x-2)")
    assert conjugates.reduction == ["9x²", "0", "(-4)"], conjugates.reduction
    assert conjugates.final == "9x²-4", conjugates.final
