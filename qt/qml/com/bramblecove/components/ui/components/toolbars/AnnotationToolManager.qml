pragma Singleton
import QtQuick
import com.bramblecove.components

// Turns the current tool and the selected annotations into the rows of options that the tool
// options panel shows. It owns no tool state: the tool is EditorSession.tools.selectedToolType,
// the document and the selection object are handed in by the editor session, and every edit
// travels as an editor event to the editor window. Besides the rows it computes the keys of the
// last-used option values (kept in the editor session's map) and keeps the shown rows in step
// with the document and the primary annotation, field by field.
//
// Reactions to the tool, the selection's ids, drag ends and edited options run at once; work
// triggered by assigning the document or the selection object runs once on the next pass of
// the event loop (Qt.callLater coalesces), so a burst of assignments costs one rebuild.
Item {
    id: toolManager

    property var selectedProperties: null
    property ListModel propertiesModel: ListModel {}
    property var propertyIndex: ({})
    property var hashCache: ({})
    property var currentSelection: null
    property var currentDocument: null
    property bool _initializing: false

    readonly property bool hasSelectedTool: EditorSession.tools.selectedToolType !== EditorTypes.ToolType.Select
    readonly property int requiredPoints: selectedProperties && selectedProperties.requiredPoints ? selectedProperties.requiredPoints : 0
    readonly property int cursor: selectedProperties && selectedProperties.cursor ? selectedProperties.cursor : Qt.ArrowCursor
    property var factory: AnnotationFactory

    // Live refresh state.
    property int _annotationMembershipRevision: 0
    readonly property var primaryAnnotation: {
        _annotationMembershipRevision;
        const ids = currentSelection ? currentSelection.selectedIds : null;
        const doc = currentDocument;
        if (!doc || !doc.compositionModel || !ids || ids.length === 0)
            return null;
        return doc.compositionModel.getAnnotationObject(ids[0]);
    }
    property var _annotationNotifyConnections: []
    property var _docNotifyConnections: []
    readonly property var _docNotifySkip: ({
            "backgroundFill": true
        })

    signal globalLastUsedUpdateRequested(string propertyName, var value)

    // ---- Choosing the rows -------------------------------------------------------------

    function _selectedIds() {
        const ids = currentSelection ? currentSelection.selectedIds : null;
        if (!ids)
            return [];
        const list = [];
        for (let i = 0; i < ids.length; ++i)
            list.push(ids[i]);
        return list;
    }

    function _clearModel() {
        propertiesModel.clear();
        propertyIndex = {};
    }

    function _takeMetadataOfFirst(ids) {
        const type = getAnnotationType(ids[0]);
        if (type)
            selectedProperties = _metadataOf(type);
    }

    function updateSelectedPropertiesFromTool() {
        const toolType = EditorSession.tools.selectedToolType;
        const ids = _selectedIds();
        if (ids.length > 0) {
            _takeMetadataOfFirst(ids);
            initializeSharedProperties(ids);
            return;
        }
        const typeString = EditorTypes.toolTypeToString(toolType);
        if (typeString === "") {
            selectedProperties = null;
            if (toolType === EditorTypes.ToolType.Artboard)
                initializeDocumentOnlyProperties("artboard");
            else
                _clearModel();
            return;
        }
        selectedProperties = _metadataOf(typeString);
        initializeProperties();
    }

    function _onSelectedIdsChanged() {
        const ids = _selectedIds();
        if (ids.length > 0) {
            _takeMetadataOfFirst(ids);
            initializeSharedProperties(ids);
            const annotation = _annotationObject(ids[0]);
            if (annotation)
                _recordAnnotationValues(annotation);
            return;
        }
        if (hasSelectedTool) {
            // The session assigns the selection object again on this change, which schedules
            // the full update with the tool's own rows.
            initializeProperties();
            return;
        }
        _clearModel();
    }

    function reset() {
        selectedProperties = null;
        propertiesModel.clear();
        propertyIndex = {};
        hashCache = {};
        currentSelection = null;
        currentDocument = null;
    }

    // The tool metadata of a type as its class describes it; empty for a type no class
    // registered.
    function _metadataOf(type) {
        return factory.getRegisteredTypes().indexOf(type) >= 0 ? factory.getProperties(type) : ({});
    }

    function getToolIcon(type) {
        const icon = _metadataOf(type).icon;
        return icon ? "qrc:/qt/qml/com/bramblecove/components/" + icon : "";
    }

    function getToolTooltip(type) {
        return _metadataOf(type).tooltip || "";
    }

    function getAvailableTools() {
        return factory.getRegisteredTypes();
    }

    function _annotationObject(annotationId) {
        const doc = currentDocument;
        if (!doc || !doc.compositionModel)
            return null;
        return doc.compositionModel.getAnnotationObject(annotationId);
    }

    function getAnnotationType(annotationId) {
        const annotation = _annotationObject(annotationId);
        return annotation ? annotation.type : null;
    }

    function getSelectedTypesInfo() {
        const ids = EditorSession.selection.selectedIds;
        if (!ids || ids.length === 0)
            return {
                isMixed: false,
                singleType: null,
                icon: null
            };
        const types = [];
        for (let i = 0; i < ids.length; ++i) {
            const type = getAnnotationType(ids[i]);
            if (type && types.indexOf(type) < 0)
                types.push(type);
        }
        if (types.length === 1)
            return {
                isMixed: false,
                singleType: types[0],
                icon: getToolIcon(types[0])
            };
        return {
            isMixed: true,
            singleType: null,
            icon: null
        };
    }

    function getRequiredPoints() {
        return requiredPoints;
    }

    function getCursor() {
        return cursor;
    }

    // ---- Rows ----------------------------------------------------------------------------

    function _clampToRange(def, value) {
        if (def && def.type === "number" && def.min !== undefined && def.max !== undefined && typeof value === "number")
            return Math.max(def.min, Math.min(def.max, value));
        return value;
    }

    function _displayValue(type, value, def) {
        if (value === undefined)
            return value;
        const converted = convertValueForUI(type, value, def);
        return converted ? converted.displayValue : value;
    }

    function initializeProperties(useAnnotationValues, annotationId) {
        const configurable = selectedProperties ? selectedProperties.configurableProperties : undefined;
        if (!configurable) {
            // A tool without options (pan, artboard, timeline) or nothing selected: no rows.
            Logger.warn("AnnotationToolManager", "No configurableProperties found, clearing model");
            _clearModel();
            return;
        }
        _clearModel();
        const lastUsed = EditorSession.tools.lastUsedProperties || {};
        const defaultsGroup = selectedProperties.defaultsGroup || "";
        const annotation = useAnnotationValues === true && annotationId && currentDocument ? _annotationObject(annotationId) : null;
        const groups = [];
        const entries = [];
        const names = Object.keys(configurable);
        for (let i = 0; i < names.length; ++i) {
            const name = names[i];
            const def = Object.assign({}, configurable[name]);
            if (def.group && groups.indexOf(def.group) < 0)
                groups.push(def.group);
            let value = undefined;
            if (annotation && annotation[name] !== undefined) {
                value = annotation[name];
            } else {
                value = getGlobalLastUsedValue(name, def, lastUsed, defaultsGroup);
                if (value === undefined && def["default"] !== undefined)
                    value = def["default"];
            }
            value = _displayValue(def.type, _clampToRange(def, value), def);
            entries.push({
                name: name,
                value: value,
                def: def,
                uiOrder: def.uiOrder !== undefined ? def.uiOrder : 999,
                isDocumentProperty: false
            });
        }
        for (let g = 0; g < groups.length; ++g)
            _collectDocumentEntries(getDocumentProperties(groups[g]), entries, null);
        populateModelFromPropsArray(entries);
    }

    function _collectDocumentEntries(documentProperties, entries, filter) {
        const names = Object.keys(documentProperties);
        for (let i = 0; i < names.length; ++i) {
            const name = names[i];
            if (filter && !filter(name))
                continue;
            const def = documentProperties[name];
            entries.push({
                name: name,
                value: _displayValue(def.type, currentDocument[name], def),
                def: def,
                uiOrder: def.uiOrder !== undefined ? def.uiOrder : 999,
                isDocumentProperty: true
            });
        }
    }

    function getSharedProperties(annotationIds) {
        if (!annotationIds || annotationIds.length === 0)
            return null;
        const firstType = getAnnotationType(annotationIds[0]);
        if (!firstType)
            return null;
        const firstMetadata = _metadataOf(firstType);
        if (!firstMetadata || !firstMetadata.configurableProperties)
            return null;
        const shared = Object.assign({}, firstMetadata.configurableProperties);
        for (let i = 1; i < annotationIds.length; ++i) {
            const type = getAnnotationType(annotationIds[i]);
            if (!type)
                return null;
            const metadata = _metadataOf(type);
            if (!metadata || !metadata.configurableProperties)
                return null;
            const other = metadata.configurableProperties;
            const names = Object.keys(shared);
            for (let n = 0; n < names.length; ++n) {
                const name = names[n];
                if (!other[name] || other[name].type !== shared[name].type)
                    delete shared[name];
            }
        }
        return Object.keys(shared).length > 0 ? shared : null;
    }

    function initializeSharedProperties(annotationIds) {
        const shared = getSharedProperties(annotationIds);
        if (!shared) {
            // A selection whose types share no option, or an id no annotation answers: no rows.
            Logger.warn("AnnotationToolManager", "No shared properties found, clearing model");
            _clearModel();
            return;
        }
        const previous = selectedProperties ? selectedProperties.configurableProperties : undefined;
        if (selectedProperties)
            selectedProperties.configurableProperties = shared;
        initializeProperties(true, annotationIds[0]);
        if (selectedProperties)
            selectedProperties.configurableProperties = previous;
    }

    function _shouldShowDocumentProperty(propName) {
        return propName !== "artboardShadow";
    }

    function getDocumentProperties(group) {
        if (!currentDocument)
            return {};
        return currentDocument.collectPropertiesByGroup(group) || {};
    }

    function initializeDocumentOnlyProperties(group) {
        if (_initializing)
            return;
        _initializing = true;
        _clearModel();
        const documentProperties = getDocumentProperties(group);
        if (Object.keys(documentProperties).length === 0) {
            _initializing = false;
            return;
        }
        const entries = [];
        _collectDocumentEntries(documentProperties, entries, _shouldShowDocumentProperty);
        if (group === "artboard") {
            entries.push({
                name: "snapToEdges",
                value: SettingsManager.snapToEdges,
                def: {
                    type: "bool",
                    displayName: "Snap",
                    tooltip: "Snap to edges when dragging",
                    icon: "",
                    uiOrder: 999
                },
                uiOrder: 999,
                isDocumentProperty: false,
                isSettingsProperty: true
            });
        }
        populateModelFromPropsArray(entries);
        _initializing = false;
    }

    function populateModelFromPropsArray(entries) {
        const ordered = entries.map((entry, position) => ({
                    entry: entry,
                    position: position
                }));
        ordered.sort((a, b) => (a.entry.uiOrder - b.entry.uiOrder) || (a.position - b.position));
        const index = {};
        for (let i = 0; i < ordered.length; ++i)
            index[ordered[i].entry.name] = i;
        propertyIndex = index;
        for (let i = 0; i < ordered.length; ++i)
            propertiesModel.append(_makeRow(ordered[i].entry));
    }

    function _makeRow(entry) {
        const def = entry.def || {};
        const type = def.type || "";
        const row = {
            name: entry.name,
            type: type,
            numberValue: 0,
            colorValue: "",
            boolValue: false,
            stringValue: "",
            displayName: def.displayName || "",
            tooltip: def.tooltip || "",
            icon: def.icon || "",
            min: type === PropertyTypes.numberType && def.min !== undefined ? def.min : 0,
            max: type === PropertyTypes.numberType && def.max !== undefined ? def.max : 100,
            def: def,
            isDocumentProperty: entry.isDocumentProperty === true,
            isSettingsProperty: entry.isSettingsProperty === true
        };
        const converted = entry.value === undefined ? null : convertValueForUI(type, entry.value, def);
        if (converted) {
            row[converted.fieldName] = _fieldValue(converted.fieldName, converted.displayValue);
        } else if (entry.value !== undefined && entry.value !== null) {
            const number = typeof entry.value === "number" ? entry.value : Number(entry.value);
            row.numberValue = isNaN(number) ? 0 : number;
        }
        return row;
    }

    // A list model fixes each role's type with its first row: keep every field in its type.
    function _fieldValue(fieldName, value) {
        if (fieldName === PropertyTypes.numberValue) {
            const number = typeof value === "number" ? value : Number(value);
            return isNaN(number) ? 0 : number;
        }
        if (fieldName === PropertyTypes.boolValue)
            return value === true;
        return value === undefined || value === null ? "" : String(value);
    }

    // "#rrggbb", or "#aarrggbb" when the colour is not opaque.
    function _colorText(value) {
        const c = typeof value === "object" && value.r !== undefined ? value : Qt.color(String(value));
        const hex = v => {
            const s = Math.round(Math.max(0, Math.min(1, v)) * 255).toString(16);
            return s.length < 2 ? "0" + s : s;
        };
        const rgb = hex(c.r) + hex(c.g) + hex(c.b);
        return c.a < 1 ? "#" + hex(c.a) + rgb : "#" + rgb;
    }

    function _parsesAsJson(text) {
        try {
            JSON.parse(text);
            return true;
        } catch (e) {
            return false;
        }
    }

    function _listOf(value) {
        if (value === undefined || value === null)
            return null;
        if (Array.isArray(value))
            return value.slice();
        if (typeof value === "object" && typeof value.length === "number") {
            const list = [];
            for (let i = 0; i < value.length; ++i)
                list.push(value[i]);
            return list;
        }
        return null;
    }

    function _toggleIndicesText(value) {
        if (value === undefined || value === null)
            return null;
        if (typeof value === "string") {
            try {
                if (Array.isArray(JSON.parse(value)))
                    return value;
            } catch (e) {
                Logger.error("AnnotationToolManager", "convertValueForUI toggleGroup: failed to parse JSON string: " + e.message);
            }
            return "[]";
        }
        if (typeof value === "object") {
            let indices = _listOf(value.indices);
            if (!indices)
                indices = _listOf(value);
            if (!indices && Object.keys(value).indexOf("indices") >= 0)
                indices = _listOf(value["indices"]);
            return JSON.stringify(indices || []);
        }
        return "[]";
    }

    function _field(value, key, fallback) {
        return value && typeof value === "object" && value[key] !== undefined && value[key] !== null ? value[key] : fallback;
    }

    function _colorField(value, key, fallback) {
        const c = _field(value, key, undefined);
        if (c === undefined)
            return fallback;
        const text = typeof c === "string" ? c : _colorText(c);
        return text === "" ? fallback : text;
    }

    function convertValueForUI(propType, value, propDef) {
        switch (propType) {
        case PropertyTypes.numberType:
        case PropertyTypes.enumType:
            return {
                fieldName: PropertyTypes.numberValue,
                displayValue: value
            };
        case PropertyTypes.colorType:
            return {
                fieldName: PropertyTypes.colorValue,
                displayValue: value === undefined || value === null ? "" : typeof value === "string" ? value : _colorText(value)
            };
        case PropertyTypes.boolType:
            return {
                fieldName: PropertyTypes.boolValue,
                displayValue: value
            };
        case PropertyTypes.stringType:
            return {
                fieldName: PropertyTypes.stringValue,
                displayValue: value
            };
        case PropertyTypes.toggleGroupType:
            {
                const text = _toggleIndicesText(value);
                return text === null ? null : {
                    fieldName: PropertyTypes.stringValue,
                    displayValue: text
                };
            }
        case PropertyTypes.artboardRectType:
            if (typeof value === "string" && _parsesAsJson(value))
                return {
                    fieldName: PropertyTypes.stringValue,
                    displayValue: value
                };
            return {
                fieldName: PropertyTypes.stringValue,
                displayValue: JSON.stringify({
                    x: _field(value, "x", 0),
                    y: _field(value, "y", 0),
                    width: _field(value, "width", 0),
                    height: _field(value, "height", 0),
                    locked: _field(value, "locked", false),
                    maxValue: _field(value, "maxValue", 8192)
                })
            };
        case PropertyTypes.shadowType:
            if (typeof value === "string" && _parsesAsJson(value))
                return {
                    fieldName: PropertyTypes.stringValue,
                    displayValue: value
                };
            return {
                fieldName: PropertyTypes.stringValue,
                displayValue: JSON.stringify({
                    opacity: _field(value, "opacity", 20),
                    angle: _field(value, "angle", 90),
                    blur: _field(value, "blur", 20),
                    distance: _field(value, "distance", 4),
                    color: _colorField(value, "color", "#000000")
                })
            };
        case PropertyTypes.backgroundFillType:
            {
                if (typeof value === "string" && _parsesAsJson(value))
                    return {
                        fieldName: PropertyTypes.stringValue,
                        displayValue: value
                    };
                const fill = {
                    type: _field(value, "type", -1),
                    solidColor: _colorField(value, "solidColor", "#ffffff")
                };
                const gradient = _listOf(_field(value, "gradientColors", null));
                if (gradient)
                    fill.gradientColors = gradient.map(c => typeof c === "string" ? c : _colorText(c));
                const optional = ["noiseScale", "noiseIntensity", "presetIndex", "imageMode"];
                for (let i = 0; i < optional.length; ++i) {
                    if (value && typeof value === "object" && value[optional[i]] !== undefined)
                        fill[optional[i]] = value[optional[i]];
                }
                if (value && typeof value === "object" && value.imageAssetId)
                    fill.imageAssetId = String(value.imageAssetId);
                return {
                    fieldName: PropertyTypes.stringValue,
                    displayValue: JSON.stringify(fill)
                };
            }
        default:
            return null;
        }
    }

    function convertValueFromUI(propType, row) {
        switch (propType) {
        case PropertyTypes.numberType:
        case PropertyTypes.enumType:
            return row.numberValue;
        case PropertyTypes.colorType:
            return row.colorValue;
        case PropertyTypes.boolType:
            return row.boolValue;
        case PropertyTypes.stringType:
            return row.stringValue;
        case PropertyTypes.toggleGroupType:
            {
                let indices = [];
                if (row.stringValue) {
                    try {
                        const parsed = JSON.parse(row.stringValue);
                        if (Array.isArray(parsed))
                            indices = parsed;
                    } catch (e) {
                        indices = [];
                    }
                }
                const options = row.def && row.def.options ? _listOf(row.def.options) : null;
                return {
                    indices: indices,
                    options: options || []
                };
            }
        default:
            return row.numberValue;
        }
    }

    // Writes one typed field of a shown row in place, only when it differs.
    function _writeRowField(rowIndex, fieldName, value) {
        const stored = _fieldValue(fieldName, value);
        if (propertiesModel.get(rowIndex)[fieldName] !== stored)
            propertiesModel.setProperty(rowIndex, fieldName, stored);
    }

    // ---- Last-used values -----------------------------------------------------------------

    function simpleHash(str) {
        let hash = 5381;
        for (let i = 0; i < str.length; ++i)
            hash = (hash * 33 + str.charCodeAt(i)) | 0;
        return Math.abs(hash).toString(36);
    }

    function _optionsKey(propDef) {
        const type = propDef.type;
        if (type === PropertyTypes.enumType) {
            let values = null;
            const options = _listOf(propDef.options);
            const enumValues = _listOf(propDef.enumValues);
            if (options && options.length > 0)
                values = options.map(o => o.value);
            else if (enumValues && enumValues.length > 0)
                values = enumValues;
            return values ? JSON.stringify(values.sort()) : "";
        }
        if (type === PropertyTypes.toggleGroupType) {
            const options = _listOf(propDef.options);
            if (!options || options.length === 0)
                return "";
            return JSON.stringify(options.map(o => (o.label !== undefined && o.label !== null ? o.label : "") + ":" + (o.group !== undefined && o.group !== null ? o.group : "")).sort());
        }
        if (type === PropertyTypes.numberType)
            return JSON.stringify({
                min: propDef.min !== undefined ? propDef.min : "",
                max: propDef.max !== undefined ? propDef.max : ""
            });
        return "";
    }

    function getPropertyHash(propertyName, propDef, defaultsGroup) {
        if (!propDef)
            return propertyName;
        const cacheKey = [propertyName, propDef.type, _optionsKey(propDef), defaultsGroup || ""].join(":");
        const cached = hashCache[cacheKey];
        if (cached !== undefined)
            return cached;
        const hash = simpleHash(cacheKey);
        hashCache[cacheKey] = hash;
        return hash;
    }

    function getGlobalLastUsedKey(propertyName, propDef, defaultsGroup) {
        if (!propDef)
            return propertyName;
        return propertyName + "#" + getPropertyHash(propertyName, propDef, defaultsGroup);
    }

    function getGlobalLastUsedValue(propertyName, propDef, globalLastUsed, defaultsGroup) {
        if (!globalLastUsed)
            return undefined;
        if (propDef) {
            const key = getGlobalLastUsedKey(propertyName, propDef, defaultsGroup);
            if (Object.prototype.hasOwnProperty.call(globalLastUsed, key))
                return globalLastUsed[key];
        }
        if (Object.prototype.hasOwnProperty.call(globalLastUsed, propertyName))
            return globalLastUsed[propertyName];
        return undefined;
    }

    function _recordAnnotationValues(annotation, names) {
        const metadata = _metadataOf(annotation.type);
        const configurable = metadata ? metadata.configurableProperties : undefined;
        if (!configurable)
            return;
        const group = metadata.defaultsGroup || "";
        const list = names || Object.keys(configurable);
        for (let i = 0; i < list.length; ++i) {
            const name = list[i];
            const def = configurable[name];
            if (!def || annotation[name] === undefined)
                continue;
            globalLastUsedUpdateRequested(getGlobalLastUsedKey(name, def, group), annotation[name]);
        }
    }

    function getDefaultProperties() {
        const lastUsed = EditorSession.tools.lastUsedProperties || {};
        const typeString = EditorTypes.toolTypeToString(EditorSession.tools.selectedToolType);
        const metadata = typeString !== "" ? _metadataOf(typeString) : null;
        const group = metadata && metadata.defaultsGroup ? metadata.defaultsGroup : "";
        const toolDefs = metadata && metadata.configurableProperties ? metadata.configurableProperties : {};
        const result = {};
        for (let i = 0; i < propertiesModel.count; ++i) {
            const row = propertiesModel.get(i);
            const def = toolDefs[row.name] || row.def;
            const remembered = getGlobalLastUsedValue(row.name, def, lastUsed, group);
            if (remembered !== undefined)
                result[row.name] = _clampToRange(def, remembered);
            else
                result[row.name] = convertValueFromUI(row.type, row);
        }
        const names = Object.keys(toolDefs);
        for (let i = 0; i < names.length; ++i) {
            const name = names[i];
            if (result[name] !== undefined)
                continue;
            const remembered = getGlobalLastUsedValue(name, toolDefs[name], lastUsed, group);
            if (remembered !== undefined)
                result[name] = _clampToRange(toolDefs[name], remembered);
        }
        return result;
    }

    // ---- Live sync ------------------------------------------------------------------------

    Component {
        id: notifyEntry
        QtObject {
            property var target: null
            property string signalName: ""
            property var handler: null
        }
    }

    function _connectNotify(target, signalName, handler) {
        const signal = target[signalName];
        if (!signal || typeof signal.connect !== "function")
            return null;
        try {
            signal.connect(handler);
        } catch (e) {
            return null;
        }
        return notifyEntry.createObject(toolManager, {
            target: target,
            signalName: signalName,
            handler: handler
        });
    }

    // Drops recorded connections; an entry whose object is gone lost its connection with it.
    function _dropNotify(entries) {
        for (let i = 0; i < entries.length; ++i) {
            const entry = entries[i];
            if (entry.target) {
                try {
                    entry.target[entry.signalName].disconnect(entry.handler);
                } catch (e) {}
            }
            entry.destroy();
        }
    }

    function _isAnnotationRow(row) {
        return !row.isDocumentProperty && !row.isSettingsProperty;
    }

    function _queueAnnotationSync() {
        Qt.callLater(syncAnnotationProperties);
    }

    function _wireAnnotationNotifySync() {
        _dropNotify(_annotationNotifyConnections);
        const entries = [];
        const annotation = primaryAnnotation;
        if (annotation) {
            for (let i = 0; i < propertiesModel.count; ++i) {
                const row = propertiesModel.get(i);
                if (!_isAnnotationRow(row))
                    continue;
                const entry = _connectNotify(annotation, row.name + "Changed", () => toolManager._queueAnnotationSync());
                if (entry)
                    entries.push(entry);
            }
        }
        _annotationNotifyConnections = entries;
    }

    function syncAnnotationProperties() {
        const annotation = primaryAnnotation;
        if (!annotation)
            return;
        for (let i = 0; i < propertiesModel.count; ++i) {
            const row = propertiesModel.get(i);
            if (!_isAnnotationRow(row))
                continue;
            const value = annotation[row.name];
            if (value === undefined)
                continue;
            const converted = convertValueForUI(row.type, value, row.def);
            if (converted)
                _writeRowField(i, converted.fieldName, converted.displayValue);
        }
    }

    function _wireDocumentNotifySync() {
        _dropNotify(_docNotifyConnections);
        const entries = [];
        const doc = currentDocument;
        if (doc) {
            for (let i = 0; i < propertiesModel.count; ++i) {
                const row = propertiesModel.get(i);
                if (!row.isDocumentProperty || _docNotifySkip[row.name])
                    continue;
                const name = row.name;
                const entry = _connectNotify(doc, name + "Changed", () => toolManager.updateModelProperty(name));
                if (entry)
                    entries.push(entry);
            }
        }
        _docNotifyConnections = entries;
    }

    function updateModelProperty(propertyName) {
        const doc = currentDocument;
        const rowIndex = propertyIndex[propertyName];
        if (!doc || rowIndex === undefined || rowIndex >= propertiesModel.count)
            return;
        const row = propertiesModel.get(rowIndex);
        if (!row.isDocumentProperty)
            return;
        const converted = convertValueForUI(row.type, doc[propertyName], row.def);
        if (converted)
            _writeRowField(rowIndex, converted.fieldName, converted.displayValue);
    }

    // ---- Reactions ------------------------------------------------------------------------

    onCurrentDocumentChanged: {
        _wireDocumentNotifySync();
        Qt.callLater(updateSelectedPropertiesFromTool);
    }
    onCurrentSelectionChanged: Qt.callLater(updateSelectedPropertiesFromTool)
    onPrimaryAnnotationChanged: {
        _wireAnnotationNotifySync();
        _queueAnnotationSync();
    }
    Component.onCompleted: updateSelectedPropertiesFromTool()

    Connections {
        target: EditorSession.tools
        function onSelectedToolTypeChanged() {
            toolManager.updateSelectedPropertiesFromTool();
        }
    }

    property Connections selectionConnections: Connections {
        target: toolManager.currentSelection
        ignoreUnknownSignals: true
        function onSelectedIdsChanged() {
            toolManager._onSelectedIdsChanged();
        }
    }

    property Connections eventConnections: Connections {
        target: EditorEvents

        // Tool changes reach the manager through selectedToolType only.
        function onToolRequested(toolType) {
        }
        function onSelectModeRequested() {
        }
        function onToolDeselected() {
        }

        function onDragSessionEnded(dragMode, targetId) {
            if (dragMode !== EditorTypes.DragMode.BoundingBoxHandle || !targetId)
                return;
            const ids = toolManager._selectedIds();
            if (ids.indexOf(targetId) < 0)
                return;
            toolManager.initializeSharedProperties(ids);
            const annotation = toolManager._annotationObject(targetId);
            if (!annotation)
                return;
            const spec = typeof annotation.spec === "function" ? annotation.spec() : null;
            const changed = spec && spec.boundsChangedProperties ? toolManager._listOf(spec.boundsChangedProperties) : [];
            if (changed && changed.length > 0)
                toolManager._recordAnnotationValues(annotation, changed);
        }

        function onToolPropertyDefaultRequested(propertyName, value) {
            let def = undefined;
            const rowIndex = toolManager.propertyIndex[propertyName];
            const selected = toolManager.selectedProperties;
            if (rowIndex !== undefined && rowIndex < toolManager.propertiesModel.count && selected && selected.configurableProperties) {
                const row = toolManager.propertiesModel.get(rowIndex);
                def = row.def;
                const converted = toolManager.convertValueForUI(row.type, value, def);
                if (converted)
                    toolManager._writeRowField(rowIndex, converted.fieldName, converted.displayValue);
            }
            const group = selected && selected.defaultsGroup ? selected.defaultsGroup : "";
            toolManager.globalLastUsedUpdateRequested(toolManager.getGlobalLastUsedKey(propertyName, def, group), value);
        }
    }

    Connections {
        target: toolManager.currentDocument ? toolManager.currentDocument.compositionModel : null
        function onAnnotationAdded(annotationId, annotation) {
            toolManager._annotationMembershipRevision++;
        }
        function onAnnotationRemoved(annotationId) {
            toolManager._annotationMembershipRevision++;
        }
    }

    Connections {
        target: toolManager.propertiesModel
        function onCountChanged() {
            toolManager._wireDocumentNotifySync();
            toolManager._wireAnnotationNotifySync();
        }
    }
}
