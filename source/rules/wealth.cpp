#include "rules/wealth.h"

#include "app/xml_file.h"
#include "rules/catalogue_reader.h"
#include "rules/xml_text.h"

void Wealth::spendMoney(const std::string& description, const Money& amount) {
    current.subtractMoney(amount);
    history.push_back({xmlSafeText(description), amount.negated()});
}

void Wealth::earnMoney(const std::string& description, const Money& amount) {
    current.addMoney(amount);
    history.push_back({xmlSafeText(description), amount});
}

void Wealth::readWealth(const tinyxml2::XMLElement& loot) {
    for (const tinyxml2::XMLElement* child = loot.FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string name = child->Name();
        if (name == "CurrentWealth") {
            current.readMoney(*child);
        } else if (name == "TransactionHistory") {
            // A long campaign's history is read into its place, not grown by copies.
            std::size_t payments = history.size();
            for (const tinyxml2::XMLElement* entry = child->FirstChildElement("Transaction"); entry;
                 entry = entry->NextSiblingElement("Transaction")) {
                ++payments;
            }
            history.reserve(payments);
            for (const tinyxml2::XMLElement* entry = child->FirstChildElement("Transaction"); entry;
                 entry = entry->NextSiblingElement("Transaction")) {
                Transaction transaction;
                transaction.description = attributeText(*entry, "description");
                for (const tinyxml2::XMLElement* amount = entry->FirstChildElement("Amount"); amount;
                     amount = amount->NextSiblingElement("Amount")) {
                    transaction.amount.readMoney(*amount);
                }
                history.push_back(std::move(transaction));
            }
        }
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
