// The start of the single file torvelle.html, which holds every page of the
// site as a view: the drill by default, another page when the address names
// it, as in torvelle.html?fiche&level=2&count=12&seed=7&answers=1. The view's
// body is copied from its template, its style sheets switched on and its
// title set, then its module is loaded. `views` is written by the build,
// first view first: {name: {title, description, load}}.
import views from './single-views.js';

// The pages' modules leave out what needs the site's other files.
document.documentElement.dataset.single = '';
const query = new URLSearchParams(location.search);
const names = Object.keys(views);
const name = names.find((n) => n !== names[0] && query.has(n)) ?? names[0];
const view = views[name];

document.title = view.title;
document.querySelector('meta[name="description"]')?.setAttribute('content', view.description);
for (const style of document.querySelectorAll('style[data-views]')) {
  style.media = style.dataset.views.split(' ').includes(name) ? 'all' : 'not all';
}
const template = document.getElementById(`view-${name}`);
document.body.prepend(template.content.cloneNode(true));
view.load().catch((error) => console.error(error));
