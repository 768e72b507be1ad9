import com.bramblecove.components

// The dark palette: the base palette's values under a type name of its own.
BaseTheme {}
