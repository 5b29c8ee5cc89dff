#include "Tessivar/journal/JournalModel.h"

#include "Tessivar/journal/JournalEntry.h"
#include "Tessivar/journal/TagItem.h"

using namespace platform;

namespace tessivar {

namespace {

std::shared_ptr<const Model> makeModel()
{
    auto model = std::make_shared<Model>(QStringLiteral("JournalDocument"), kJournalModelVersion);
    // Indexed: the identities, and what the merge, the relation count and the Top-10 list look up by
    // equality.
    model->addEntity(QStringLiteral("JournalEntry"))
        .setObjectClass<JournalEntry>()
        .addAttribute(QStringLiteral("recid"), AttributeType::String, {}, Indexed)
        .addAttribute(QStringLiteral("start_date"), AttributeType::Date)
        .addAttribute(QStringLiteral("end_date"), AttributeType::Date)
        .addAttribute(QStringLiteral("url_path"), AttributeType::String, {}, Indexed)
        .addAttribute(QStringLiteral("url_shapshotpath"), AttributeType::String)
        .addAttribute(QStringLiteral("url_mdate"), AttributeType::Date)
        .addAttribute(QStringLiteral("url_modified"), AttributeType::Boolean, false)
        .addAttribute(QStringLiteral("app_name"), AttributeType::String)
        .addAttribute(QStringLiteral("app_id"), AttributeType::String, {}, Indexed)
        .addAttribute(QStringLiteral("win_name"), AttributeType::String)
        .addAttribute(QStringLiteral("tags"), AttributeType::String)
        .addAttribute(QStringLiteral("comments"), AttributeType::String)
        .addAttribute(QStringLiteral("file_ext"), AttributeType::String)
        // Added in version 2; rows of older stores read the default.
        .addAttribute(QStringLiteral("file_kind"), AttributeType::String, QStringLiteral("Document"))
        .addAttribute(QStringLiteral("stare_count"), AttributeType::Integer64, 0)
        .addAttribute(QStringLiteral("orderid"), AttributeType::Integer64, 0)
        .addAttribute(QStringLiteral("is_flagged"), AttributeType::Boolean, false)
        .addAttribute(QStringLiteral("type"), AttributeType::Integer16, 0);

    model->addEntity(QStringLiteral("RelationEntry"))
        .addAttribute(QStringLiteral("fromEntry"), AttributeType::String, {}, Indexed)
        .addAttribute(QStringLiteral("toEntry"), AttributeType::String, {}, Indexed)
        .addAttribute(QStringLiteral("switch_count"), AttributeType::Integer64, 0)
        .addAttribute(QStringLiteral("start_date"), AttributeType::Date)
        .addAttribute(QStringLiteral("end_date"), AttributeType::Date);

    model->addEntity(QStringLiteral("TagItem"))
        .setObjectClass<TagItem>()
        .addAttribute(QStringLiteral("tag_name"), AttributeType::String, {}, Indexed)
        .addAttribute(QStringLiteral("is_group"), AttributeType::Boolean)
        .addAttribute(QStringLiteral("active"), AttributeType::Boolean, false)
        .addAttribute(QStringLiteral("tag_color"), AttributeType::Transformable)
        .addAttribute(QStringLiteral("order"), AttributeType::Integer32, 0);

    model->addEntity(QStringLiteral("JournalConfig"))
        .addAttribute(QStringLiteral("journalid"), AttributeType::String, {}, Indexed)
        .addAttribute(QStringLiteral("comments"), AttributeType::String)
        .addAttribute(QStringLiteral("take_screenshots"), AttributeType::Boolean)
        .addAttribute(QStringLiteral("take_screenshots_files"), AttributeType::Boolean)
        .addAttribute(QStringLiteral("take_screenshots_files_full"), AttributeType::Boolean)
        .addAttribute(QStringLiteral("take_screenshots_web"), AttributeType::Boolean)
        .addAttribute(QStringLiteral("take_screenshots_web_full"), AttributeType::Boolean)
        .addAttribute(QStringLiteral("this_space_only"), AttributeType::Boolean)
        .addAttribute(QStringLiteral("ignore_rule"), AttributeType::Transformable)
        .addAttribute(QStringLiteral("context_script"), AttributeType::Transformable)
        .addAttribute(QStringLiteral("sort_descriptors"), AttributeType::Transformable);
    return model;
}

} // namespace

std::shared_ptr<const Model> journalModel()
{
    static const std::shared_ptr<const Model> model = makeModel();
    return model;
}

} // namespace tessivar
