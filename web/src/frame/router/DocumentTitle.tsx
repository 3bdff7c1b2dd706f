import { useEffect } from 'react';
import { useRouterState } from '@tanstack/react-router';

/** Keeps the document title on the deepest shown route that has one. */
export function DocumentTitle({ fallback }: { fallback: string }) {
  const title = useRouterState({
    select: (state) => {
      const matches = state.matches;
      // The not-found screen replaces every route below the root, titles included.
      if (matches.some((match) => match.status === 'notFound' || match._notFound)) {
        return fallback;
      }
      for (let i = matches.length - 1; i >= 0; i -= 1) {
        const own = matches[i].staticData?.title;
        if (own) return own;
      }
      return fallback;
    },
  });
  useEffect(() => {
    document.title = title;
  }, [title]);
  return null;
}
