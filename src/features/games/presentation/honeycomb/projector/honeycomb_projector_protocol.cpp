/*
 * Converts projector states to and from the launch argument using nlohmann::json. Encoding takes
 * the state's map form and rebuilds the state, the board and each cell as ordered objects keyed
 * from HoneycombProjectorKeys, then wraps them with the window type. Decoding parses without
 * exceptions and checks for an object that names the projector and carries an object state. It
 * then turns the JSON back into QVariants for HoneycombProjectorState::fromMap, and any exception
 * that call throws becomes no state.
 */
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_protocol.h"

#include "features/games/presentation/honeycomb/projector/honeycomb_projector_keys.h"

#include <QByteArray>
#include <QMetaType>
#include <QVariantList>

#include <nlohmann/json.hpp>

#include <exception>
#include <string>

using namespace Qt::StringLiterals;

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

std::string utf8(QStringView text)
{
    return text.toUtf8().toStdString();
}

OrderedJson toJson(const QVariant &value);

template <std::size_t N>
OrderedJson objectInOrder(const QVariantMap &map, const std::array<QStringView, N> &keys)
{
    OrderedJson object = OrderedJson::object();
    for (QStringView key : keys)
        object[utf8(key)] = toJson(map.value(key.toString()));
    return object;
}

OrderedJson toJson(const QVariant &value)
{
    // Int and LongLong both widen to 64 bits. Any other type, including QString and unsigned
    // integers, is written as its toString text, so a type with no string form becomes an empty
    // string.
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return nullptr;
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        OrderedJson array = OrderedJson::array();
        // A QStringList reaches here too, and toList turns it into string variants.
        for (const QVariant &entry : value.toList())
            array.push_back(toJson(entry));
        return array;
    }
    case QMetaType::QVariantMap: {
        OrderedJson object = OrderedJson::object();
        const QVariantMap map = value.toMap();
        // QVariantMap iterates in key order, so maps that are not encoded through a key list come
        // out sorted by key.
        for (auto entry = map.cbegin(); entry != map.cend(); ++entry)
            object[utf8(entry.key())] = toJson(entry.value());
        return object;
    }
    default:
        return utf8(value.toString());
    }
}

// Integers stay integers, so a reader can tell 60 from 60.0.
QVariant toVariant(const Json &json)
{
    switch (json.type()) {
    case Json::value_t::object: {
        QVariantMap map;
        for (const auto &[key, member] : json.items())
            map.insert(QString::fromStdString(key), toVariant(member));
        return map;
    }
    case Json::value_t::array: {
        QVariantList list;
        list.reserve(qsizetype(json.size()));
        for (const Json &entry : json)
            list.append(toVariant(entry));
        return list;
    }
    case Json::value_t::string:
        return QString::fromStdString(json.get_ref<const std::string &>());
    case Json::value_t::boolean:
        return json.get<bool>();
    // The parser stores a non-negative integer as unsigned, so 60 arrives as a qulonglong and −5
    // as a qlonglong.
    case Json::value_t::number_integer:
        return qlonglong(json.get<std::int64_t>());
    case Json::value_t::number_unsigned:
        return qulonglong(json.get<std::uint64_t>());
    case Json::value_t::number_float:
        return json.get<double>();
    case Json::value_t::null:
    case Json::value_t::binary:
    case Json::value_t::discarded:
        break;
    }
    // null, and the kinds a parsed document does not produce here, become a QVariant holding
    // nullptr, the value toJson writes back as null.
    return QVariant::fromValue(nullptr);
}

// The launch argument as an object; nothing for blank text, broken JSON or any other JSON value.
std::optional<Json> launchObject(const QString &text)
{
    // Spaces or empty text are rejected before parsing.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const QByteArray bytes = text.toUtf8();
    // With exceptions turned off, broken text comes back as a discarded value instead of throwing.
    Json json = Json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    return json;
}

bool namesTheProjector(const Json &object)
{
    const auto type = object.find("window_type");
    // The field must be a string equal to the window type. A missing field or a value of another
    // JSON type gives false.
    return type != object.end() && type->is_string() && type->get_ref<const std::string &>() == "honeycomb_projector";
}

} // namespace

namespace HoneycombProjectorProtocol {

QString encodeLaunchArguments(const HoneycombProjectorState &state)
{
    QVariantMap map = state.toMap();
    // take removes the board and its cells, so they are encoded separately and not through
    // toJson's sorted map case.
    QVariantMap board = map.take(u"board"_s).toMap();
    OrderedJson cells = OrderedJson::array();
    for (const QVariant &cell : board.take(u"cells"_s).toList())
        cells.push_back(objectInOrder(cell.toMap(), HoneycombProjectorKeys::cell));

    OrderedJson boardJson = objectInOrder(board, HoneycombProjectorKeys::board);
    boardJson["cells"] = std::move(cells);
    OrderedJson stateJson = objectInOrder(map, HoneycombProjectorKeys::state);
    stateJson["board"] = std::move(boardJson);

    OrderedJson launch = OrderedJson::object();
    launch["window_type"] = std::string(windowType.data(), std::size_t(windowType.size()));
    launch["state"] = std::move(stateJson);
    // Compact output with no indentation. Invalid UTF-8 is replaced instead of throwing, which
    // keeps encoding free of exceptions.
    return QString::fromStdString(launch.dump(-1, ' ', false, OrderedJson::error_handler_t::replace));
}

bool isProjectorArguments(const QString &text)
{
    const std::optional<Json> object = launchObject(text);
    return object && namesTheProjector(*object);
}

std::optional<HoneycombProjectorState> decodeLaunchState(const QString &text)
{
    const std::optional<Json> object = launchObject(text);
    if (!object || !namesTheProjector(*object))
        return std::nullopt;
    const auto state = object->find("state");
    // A missing state, or a state that is not an object, is refused here, so toMap below always
    // receives an object.
    if (state == object->end() || !state->is_object())
        return std::nullopt;
    try {
        return HoneycombProjectorState::fromMap(toVariant(*state).toMap());
    } catch (const std::exception &) {
        return std::nullopt; // a state that cannot be read starts no projector
    }
}

} // namespace HoneycombProjectorProtocol
