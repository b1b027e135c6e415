/*
 * Checks the steps that turn spoken amounts, dates, times, phone numbers, e-mail addresses, web
 * addresses and street addresses into their written form. Each step runs alone on rows of input
 * and exact expected output. Rows whose two sides are equal matter as much as the others: they
 * mark where a step must leave ordinary speech, or text already written in digits, as it is. The
 * cases where several steps compete for the same words belong to a chain, not to these tables.
 */
#include "support/Run.h"

using namespace sonatransform::test;

// The amount must be in words and followed by a main unit: "50 dollars" and "fifty cents" both
// stay. Cents fill two places, so one cent is ".01", and a bare number after pounds counts as
// pence, which makes "ten pounds fifty" £10.50.
TEST(Currency, AmountsWithUnits)
{
    // Large amounts add up by scale and get no separators: one million plus 200 times 1000 is
    // 1200000. The "a" of "a thousand yen" is not part of the number and stays in front.
    expectCases(step(K::currency), {
                                       {"fifty dollars", "$50"},
                                       {"Fifty Dollars", "$50"},
                                       {"twenty-five dollars", "$25"},
                                       {"two hundred bucks", "$200"},
                                       {"five usd", "$5"},
                                       {"five dollars and twenty five cents", "$5.25"},
                                       {"one dollar and one cent", "$1.01"},
                                       {"three dollars fifty cents", "$3.50"},
                                       {"ten pounds fifty", "£10.50"},
                                       {"twenty quid", "£20"},
                                       {"three hundred euros", "€300"},
                                       {"a thousand yen", "a ¥1000"},
                                       {"one million two hundred thousand dollars", "$1200000"},
                                       {"fifty cents", "fifty cents"},
                                       {"ten pence", "ten pence"},
                                       {"50 dollars", "50 dollars"},
                                   });
}

// When the second part does not fit in two digits, the main amount is still converted and the rest
// stays as words. A chain of repeated "hundred" is not read as an amount at all.
TEST(Currency, MisreadAmountsStayAsSpoken)
{
    expectCases(step(K::currency),
                {
                    // 150 cents cannot follow the point.
                    {"five dollars and one hundred fifty cents", "$5 and one hundred fifty cents"},
                    {"ten pounds two hundred", "£10 two hundred"},
                    // "and" is removed as a word, so "thousand" keeps its letters.
                    {"two dollars and ninety nine cents", "$2.99"},
                    {"five dollars and two thousand cents", "$5 and two thousand cents"},
                    {"nine hundred hundred hundred hundred hundred hundred hundred hundred hundred hundred dollars",
                     "nine hundred hundred hundred hundred hundred hundred hundred hundred hundred hundred dollars"},
                });
}

// A year may be said in two halves, 20 and 24 for 2024, or as a full number, "two thousand and
// five". "oh" fills the tens, so "nineteen oh five" is 1905. Short month names are written out in
// full.
TEST(Date, SpokenDates)
{
    // "march twenty twenty twenty" has to be split with care: the first "twenty" is the day and
    // the other two make 2020. In "the fifteenth of march" the article and "of" go, and the month
    // moves to the front.
    expectCases(step(K::date), {
                                   {"march fifteenth twenty twenty four", "March 15, 2024"},
                                   {"July fourth nineteen seventy six", "July 4, 1976"},
                                   {"jan first two thousand and five", "January 1, 2005"},
                                   {"dec twenty-fifth nineteen oh five", "December 25, 1905"},
                                   {"may first two thousand", "May 1, 2000"},
                                   {"march twenty twenty twenty", "March 20, 2020"},
                                   {"march first twenty twenty-one", "March 1, 2021"},
                                   {"may fifth two thousand twenty-one", "May 5, 2021"},
                                   {"march fifteenth", "March 15"},
                                   {"march twenty-one", "March 21"},
                                   {"Sept third", "September 3"},
                                   {"the fifteenth of march", "March 15"},
                                   {"The First Of May", "May 1"},
                                   {"you may second that", "you May 2 that"},
                                   {"March 15", "March 15"},
                               });
}

// The day is checked against the length of its month, and a date that fails keeps its words. 29
// February 2024 passes because 2024 is a leap year.
TEST(Date, ImpossibleDatesStay)
{
    expectCases(step(K::date), {
                                   {"february thirty-first", "february thirty-first"},
                                   {"the thirty-first of april", "the thirty-first of april"},
                                   {"february twenty-ninth twenty twenty four", "February 29, 2024"},
                               });
}

// Two plain numbers are not enough: "ten thirty" stays until "pm", "o'clock" or a half or quarter
// phrase marks it as a time. A bare hour gets ":00", and "oh five" gives the minutes as "05".
TEST(Time, SpokenTimes)
{
    // "quarter to" takes the hour before, and one wraps round to twelve: "quarter to one" is
    // 12:45, not 0:45. After "p.m." the last dot stays, since it may also end the sentence.
    expectCases(step(K::time), {
                                   {"ten thirty pm", "10:30 PM"},
                                   {"ten thirty p.m.", "10:30 PM."},
                                   {"seven fifteen AM", "7:15 AM"},
                                   {"nine oh five am", "9:05 AM"},
                                   {"eleven forty-five pm", "11:45 PM"},
                                   {"ten pm", "10:00 PM"},
                                   {"tenpm", "tenpm"},
                                   {"ten thirty", "ten thirty"},
                                   {"seventeen thirty pm", "17:30 PM"},
                                   {"five o'clock", "5:00"},
                                   {"five oclock", "5:00"},
                                   {"five o clock", "five o clock"},
                                   {"half past two", "2:30"},
                                   {"quarter past two", "2:15"},
                                   {"quarter to two", "1:45"},
                                   {"quarter to one", "12:45"},
                                   {"Ten Thirty PM", "10:30 PM"},
                                   // One time, not "half past 10:00 PM".
                                   {"half past ten pm", "10:30 PM"},
                                   {"quarter to seven am", "6:45 AM"},
                               });
}

// Seven digits are the least that make a number; six stay as words. Seven are grouped 3-4 and ten
// 3-3-4, while eight leave a short last group, "123-456-78". Eleven digits starting with 1 set
// that digit apart.
TEST(Phone, DigitRuns)
{
    // "double" and "triple" count as the digits they stand for: three doubles and a five are
    // 2+2+2+1 = 7 digits and convert, three doubles alone are 6 and do not. "oh" is read as 0. A
    // "double" with no digit after it adds nothing.
    expectCases(step(K::phone), {
                                    {"call five five five one two three four", "call 555-1234"},
                                    {"five five five one two three four five six seven", "555-123-4567"},
                                    {"plus one five five five one two three four five six seven", "+1 555-123-4567"},
                                    {"one five five five one two three four five six seven", "1-555-123-4567"},
                                    {"plus three three one two three four five six seven eight nine", "+33123456789"},
                                    {"plus five five five one two three four", "555-1234"},
                                    {"double five double five double five five", "555-5555"},
                                    {"triple zero one two three four five", "000-123-45"},
                                    {"five five five oh one two three", "555-0123"},
                                    {"oh one two three four five six", "012-3456"},
                                    {"one two three four five six", "one two three four five six"},
                                    {"double five double five double five", "double five double five double five"},
                                    {"five five five five five five double", "five five five five five five double"},
                                    {"Five FIVE five one two three four", "555-1234"},
                                    {"one two three four five six seven eight", "123-456-78"},
                                });
}

// These are ten digits, which without the plus would be grouped 3-3-4. With it they stay in one
// run, because the grouping would not suit a country code. A seven-digit number loses its plus
// instead.
TEST(Phone, PlusIsKeptForTenDigits)
{
    expectCases(step(K::phone), {{"plus four four two zero seven nine four six zero one", "+4420794601"}});
}

// The "at" that counts is the one right before a domain, so "meet me at anna at example dot com"
// keeps its first "at". The domain must end in a known ending, and the address is written in lower
// case.
TEST(Email, SpokenAddresses)
{
    expectCases(step(K::email),
                {
                    {"anna at example dot com", "anna@example.com"},
                    {"Anna At Example Dot COM", "anna@example.com"},
                    {"first dot last at mail dot example dot co dot uk", "first.last@mail.example.co.uk"},
                    {"write to bob at example.org today", "write to bob@example.org today"},
                    {"meet me at anna at example dot com", "meet me at anna@example.com"},
                    {"anna at example dot xyz", "anna at example dot xyz"},
                    {"anna at one dot com and bob at two dot org", "anna@one.com and bob@two.org"},
                });
}

// Letters said one by one are joined, both for "w w w" or "h t t p s" and for a name such as "e x
// a m p l e". The ending must be a whole known word: "company" is not "com" with more letters.
TEST(Url, SpokenAddresses)
{
    expectCases(step(K::url),
                {
                    {"w w w dot Example dot COM", "www.example.com"},
                    {"h t t p s colon slash slash example dot com", "https://example.com"},
                    {"h t t p s colon forward slash forward slash example dot com", "https://example.com"},
                    {"https colon slash slash example dot com", "https://example.com"},
                    {"http colon slash slash example dot org", "http://example.org"},
                    {"example dot com slash pricing", "example.com/pricing"},
                    {"example dot com forward slash pricing", "example.com/pricing"},
                    {"e x a m p l e dot com", "example.com"},
                    {"e dot com", "e.com"},
                    {"example dot xyz", "example dot xyz"},
                    {"go to example dot company", "go to example dot company"},
                    {"https colon slash slash example dot com slash pricing", "https://example.com slash pricing"},
                    // A domain of several labels is read whole.
                    {"example dot co dot uk", "example.co.uk"},
                    {"w w w dot example dot co dot uk", "www.example.co.uk"},
                });
}

// An address needs a spoken house number and a street word after a short name. A number in digits
// is left alone, and so is the three-word name before "boulevard". "north" becomes "N" and
// "apartment" becomes "Apt", while street words keep the form they were said in.
TEST(Address, StreetAddresses)
{
    // Separate digits are set side by side, so "one two three" is 123. A unit word needs a number
    // after it: "suite two" joins the address, but "floor plan" stays ordinary text.
    expectCases(step(K::address),
                {
                    {"one two three north main street apartment four", "123 N Main Street Apt 4"},
                    {"five elm rd", "5 Elm Rd"},
                    {"nine oak lane suite two", "9 Oak Lane Suite 2"},
                    {"one main street suite 200", "1 Main Street Suite 200"},
                    {"123 main street", "123 main street"},
                    {"one two three martin luther king boulevard", "one two three martin luther king boulevard"},
                    {"ONE MAIN STREET", "1 Main Street"},
                    {"one main street floor plan", "1 Main Street floor plan"},
                    // A run that reads as one number is that number, not its digits side by side ("201").
                    {"twenty one main street", "21 Main Street"},
                    {"two hundred elm street", "200 Elm Street"},
                });
}
