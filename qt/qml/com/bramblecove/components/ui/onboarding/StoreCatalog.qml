import QtQuick
import com.bramblecove.components

// The maker's catalogue of apps, asked for once: one GET to `url` answered with JSON, of which
// the entries for the maker's other apps become `otherProducts`. The answer comes from outside,
// so it is bounded (time, size, number of entries) and every entry is rebuilt from checked
// fields: a malformed or hostile answer gives no entries, never an error the user sees.
QtObject {
    id: catalog

    required property string url
    property string app: "quillora"
    property string appVersion: ""
    property string platform: ""
    property string source: ""
    property bool autoLoad: true
    property int timeoutMs: 10000
    // Answers larger than this are dropped unread.
    property int maxResponseBytes: 512 * 1024
    property int maxProducts: 8

    readonly property string status: _status
    readonly property var otherProducts: _otherProducts

    property string _status: "idle"
    property var _otherProducts: []
    property var _xhr: null
    // The request's ready states.
    readonly property int _loading: 3
    readonly property int _done: 4

    function load() {
        if (_status === "busy")
            return;
        if (!/^https?:\/\/[^\s\/?#]+/i.test(url)) {
            Logger.debug("StoreCatalog", "no catalogue address");
            _status = "error";
            return;
        }
        _status = "busy";
        const request = new XMLHttpRequest(); // qmllint disable unqualified
        _xhr = request;
        // (a window closed meanwhile has taken its catalogue with it)
        request.onreadystatechange = () => {
            if (catalog)
                catalog._progress(request);
        };
        request.open("GET", url + "?app=" + encodeURIComponent(app) + "&version=" + encodeURIComponent(appVersion) + "&platform=" + encodeURIComponent(platform) + "&source=" + encodeURIComponent(source));
        request.setRequestHeader("Accept", "application/json");
        request.send();
        _deadline.restart();
    }

    function _progress(request) {
        if (request !== _xhr)
            return;
        if (request.readyState === _loading && request.responseText.length > maxResponseBytes) {
            _fail(request, "store unavailable: answer larger than " + maxResponseBytes + " bytes");
            return;
        }
        if (request.readyState !== _done)
            return;
        _xhr = null;
        _deadline.stop();
        const products = request.status >= 200 && request.status <= 299 ? _productsOf(request.responseText) : null;
        if (products === null) {
            // 0 for a request that failed in the network.
            Logger.warn("StoreCatalog", "store unavailable: HTTP " + request.status);
            _status = "error";
            return;
        }
        _otherProducts = products;
        _status = "ok";
    }

    function _fail(request, message) {
        _xhr = null;
        _deadline.stop();
        // Aborted after the request's own callback has returned, never from inside it.
        Qt.callLater(() => request.abort());
        Logger.warn("StoreCatalog", message);
        _status = "error";
    }

    // The entries for other apps in an answer's text, or null when it is no JSON object.
    function _productsOf(text) {
        if (text.length > maxResponseBytes)
            return null;
        let answer;
        try {
            answer = JSON.parse(text);
        } catch (error) {
            return null;
        }
        if (answer === null || typeof answer !== "object" || Array.isArray(answer))
            return null;
        const entries = Array.isArray(answer.products) ? answer.products : [];
        const kept = [];
        for (const entry of entries) {
            const product = productOf(entry);
            if (product)
                kept.push(product);
            if (kept.length >= maxProducts)
                break;
        }
        return kept;
    }

    // One catalogue entry rebuilt from its checked fields, or null when it is not one of the
    // maker's other apps: a page or download link is only ever a web address, a colour only a
    // hex colour, and texts are bounded.
    function productOf(entry) {
        if (entry === null || typeof entry !== "object" || Array.isArray(entry))
            return null;
        const name = _text(entry.name, 80);
        const owner = _text(entry.app, 80);
        if (name === "" || owner === "" || owner === app)
            return null;
        const product = {
            app: owner,
            name: name
        };
        const page = _webAddress(entry.url);
        if (page !== "")
            product.url = page;
        if (entry.links !== null && typeof entry.links === "object" && !Array.isArray(entry.links)) {
            product.links = {};
            for (const key of ["mac", "windows"]) {
                const link = _webAddress(entry.links[key]);
                if (link !== "")
                    product.links[key] = link;
            }
        }
        if (!product.url && !product.links)
            return null;
        const tagline = _text(entry.tagline, 240);
        if (tagline !== "")
            product.tagline = tagline;
        const price = _text(entry.price, 24);
        if (price !== "")
            product.price = price;
        const banner = entry.banner;
        if (banner !== null && typeof banner === "object" && !Array.isArray(banner)) {
            product.banner = {};
            for (const key of ["background", "foreground"]) {
                if (typeof banner[key] === "string" && /^#([0-9a-fA-F]{3}|[0-9a-fA-F]{6}|[0-9a-fA-F]{8})$/.test(banner[key]))
                    product.banner[key] = banner[key];
            }
            // The mark and the loop are downloaded, and only ever over https.
            for (const key of ["markUrl", "webpUrl"]) {
                const address = _webAddress(banner[key]);
                if (/^https:/i.test(address))
                    product.banner[key] = address;
            }
        }
        return product;
    }

    function _text(value, limit) {
        return typeof value === "string" ? value.trim().slice(0, limit) : "";
    }

    function _webAddress(value) {
        if (typeof value !== "string" || value.length > 2048)
            return "";
        return /^https?:\/\/[^\s\/?#]+[^\s]*$/i.test(value) ? value : "";
    }

    readonly property Timer _deadline: Timer {
        interval: catalog.timeoutMs
        onTriggered: {
            if (catalog._xhr)
                catalog._fail(catalog._xhr, "store unavailable: no answer in " + catalog.timeoutMs + " ms");
        }
    }

    Component.onCompleted: {
        if (autoLoad)
            load();
    }
}
