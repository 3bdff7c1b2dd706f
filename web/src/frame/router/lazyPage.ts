import { createElement, use, type ComponentType } from 'react';
import type { RouteComponent } from '@tanstack/react-router';

/**
 * A page whose code is fetched on first visit (or when the router preloads it). A
 * failed fetch reaches the error screen, which decides about reloading; the next
 * attempt fetches again.
 */
export function lazyPage<M extends Record<K, ComponentType>, K extends keyof M>(
  importer: () => Promise<M>,
  name: K,
): RouteComponent {
  let component: ComponentType | undefined;
  let loading: Promise<void> | undefined;
  let failure: unknown;

  const load = (): Promise<void> => {
    loading ??= importer().then(
      (module) => {
        component = module[name];
      },
      (error: unknown) => {
        failure = error;
        loading = undefined;
      },
    );
    return loading;
  };

  const Page = (props: object) => {
    if (!component) {
      if (failure === undefined) use(load());
      if (!component) {
        const error = failure ?? new Error('The page could not be loaded.');
        failure = undefined;
        throw error;
      }
    }
    return createElement(component, props);
  };
  Page.preload = load;
  return Page;
}
