#include "rules/wealth.h"

#include <cstdint>
#include <optional>

#include "app/xml_file.h"
#include "rules/xml_text.h"

namespace {

// The purse after spending amount, when it and the recorded amount are exact: the money the
// purse lost is the amount's total, and the negated amount the history keeps was not cut either.
std::optional<Money> purseAfterSpending(const Money& purse, const Money& amount) {
    const Money recorded = amount.negated();
    if (recorded.totalInCopper() != -amount.totalInCopper()) return std::nullopt;
    Money after = purse;
    after.subtractMoney(amount);
    if (after.totalInCopper() != purse.totalInCopper() - amount.totalInCopper()) return std::nullopt;
    return after;
}

// The purse after earning amount, when no coin was cut at the int32 range.
std::optional<Money> purseAfterEarning(const Money& purse, const Money& amount) {
    for (const auto& coin : coinsLargestFirst) {
        const std::int64_t sum = std::int64_t{purse.*coin.coin} + amount.*coin.coin;
        if (sum != static_cast<std::int32_t>(sum)) return std::nullopt;
    }
    Money after = purse;
    after.addMoney(amount);
    return after;
}

} // namespace

bool Wealth::canSpend(const Money& amount) const { return purseAfterSpending(current, amount).has_value(); }

bool Wealth::canEarn(const Money& amount) const { return purseAfterEarning(current, amount).has_value(); }

bool Wealth::spendMoney(const std::string& description, const Money& amount) {
    const std::optional<Money> after = purseAfterSpending(current, amount);
    if (!after) return false;
    current = *after;
    history.push_back({xmlSafeText(description), amount.negated()});
    return true;
}

bool Wealth::earnMoney(const std::string& description, const Money& amount) {
    const std::optional<Money> after = purseAfterEarning(current, amount);
    if (!after) return false;
    current = *after;
    history.push_back({xmlSafeText(description), amount});
    return true;
}

void Wealth::readPurse(const tinyxml2::XMLElement& loot) {
    for (const tinyxml2::XMLElement* purse = loot.FirstChildElement("CurrentWealth"); purse;
         purse = purse->NextSiblingElement("CurrentWealth")) {
        current.readMoney(*purse);
    }
}

void Wealth::writeWealth(XmlElementWriter& out) const {
    out.openElement("Loot");
    out.openElement("CurrentWealth");
    current.writeMoney(out);
    out.closeElement();
    out.openElement("TransactionHistory");
    for (const Transaction& transaction : history) {
        out.openElement("Transaction");
        // The printer leaves out the other characters XML forbids; a NUL would end the text early.
        if (transaction.description.find('\0') == std::string::npos) {
            out.attribute("description", transaction.description.c_str());
        } else {
            out.attribute("description", xmlSafeText(transaction.description).c_str());
        }
        out.openElement("Amount");
        transaction.amount.writeMoney(out);
        out.closeElement();
        out.closeElement();
    }
    out.closeElement();
    out.closeElement();
}
