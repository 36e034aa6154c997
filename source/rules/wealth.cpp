#include "rules/wealth.h"

#include "app/xml_file.h"
#include "rules/xml_text.h"

void Wealth::spendMoney(const std::string& description, const Money& amount) {
    current.subtractMoney(amount);
    history.push_back({xmlSafeText(description), amount.negated()});
}

void Wealth::earnMoney(const std::string& description, const Money& amount) {
    current.addMoney(amount);
    history.push_back({xmlSafeText(description), amount});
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
